// Pictures from content files: a PNG whose header claims more pixels than a picture may have is
// refused before any memory is taken for it, with a line that says why, and the rest of the scene
// draws as before.
#include "tests/engine/ui/UiTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ReadContext.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

namespace uitest {
namespace {

// CRC-32 taken bit by bit, lowest bit first, as the PNG format requires for each chunk. The
// register starts at all ones and is inverted at the end.
uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned, since a signed char of 0x80 or more would sign-extend and flip the upper
    // 24 bits of the register too.
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0 − (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers highest byte first: 60000 is 0xEA60 and becomes the bytes 00 00 EA 60.
std::string BigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data but not the length.
std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A well-formed PNG of about seventy bytes that claims width x height RGBA pixels and holds none:
// a decoder takes memory for the whole picture before it finds the pixel data missing.
std::string ClaimingPng(uint32_t width, uint32_t height) {
    // The length is passed because the literal holds zero bytes; without it the string would end
    // at the first of them.
    const std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string emptyZlib("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", emptyZlib) +
           Chunk("IEND", "");
}

class SpriteTest : public UiTest {
protected:
    // Content paths resolve inside the test's own directory. The subdirectory is made here because
    // opening an output stream does not create one.
    void StartRun() override {
        Content::SetRoot(dir.Path());
        std::filesystem::create_directories(dir.Path() / "sprites");
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // load on the next line sees all of it. Binary mode keeps line-ending bytes as given.
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(dir.Path() / path, std::ios::binary) << bytes;
    }
    // A w x h picture of one colour, written as SDL_image writes it.
    void WritePicture(const std::string& path, int w, int h, SDL_Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, (dir.Path() / path).c_str()), 0);
        SDL_FreeSurface(s);
    }
    testsupport::TempDir dir;
};

TEST_F(SpriteTest, APictureLargerThanTheCapIsRefusedBeforeItIsDecoded) {
    // Follows the size in the log line, as in "8193 x 1 pixels is larger than…".
    const std::string cap = "pixels is larger than a picture may be (8192 a side, 16 Mi pixels)";
    struct Case {
        const char* name;
        uint32_t width, height;
        bool refused; // by its size, before the decoder sees it
    };
    // Each limit is tried from both sides. 4097 × 4097 is 16,785,409 pixels, over 16 Mi
    // (16,777,216) though neither side passes 8192; 8192 × 2048 is exactly 16 Mi and passes both
    // limits.
    const Case cases[] = {
        {"60000 x 60000", 60000, 60000, true},
        {"one pixel too wide", 8193, 1, true},
        {"one pixel too high", 1, 8193, true},
        {"a square past 16 Mi pixels", 4097, 4097, true},
        {"the widest and the most pixels allowed", 8192, 2048, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Write("sprites/claim.png", ClaimingPng(c.width, c.height));
        LogCapture log;
        ReadContext cx("test");
        auto sprite = Sprite::LoadContent("sprites/claim.png", cx);
        // A failed load still gives a sprite, one of zero width without pixels, so callers get an
        // object to hold either way.
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->width(), 0);
        EXPECT_TRUE(sprite->Pixels().empty());
        // One error in every row: the allowed size fails as well, later, because the file has no
        // pixel data.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.All();
        EXPECT_TRUE(log.Contains("[Sprite] cannot decode 'sprites/claim.png': ")) << log.All();
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + " ";
        // Compared with the flag, so the allowed size must also fail without the size message.
        EXPECT_EQ(log.Contains(size + cap), c.refused) << log.All();
    }
}

// The content decides, not the extension: all three files are named .png.
TEST_F(SpriteTest, OnlyPngFilesArePictures) {
    WritePicture("sprites/ok.png", 40, 20, {0, 255, 0, 255});
    Write("sprites/text.png", "not a picture");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(s, (dir.Path() / "sprites/bitmap.png").c_str()), 0);
    SDL_FreeSurface(s);
    struct Case {
        const char* path;
        int width;
        const char* error; // empty: decodes
    };
    const Case cases[] = {
        {"sprites/ok.png", 40, ""},
        {"sprites/text.png", 0, "not a PNG picture"},
        {"sprites/bitmap.png", 0, "not a PNG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        ReadContext cx("test");
        auto sprite = Sprite::LoadContent(c.path, cx);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->width(), c.width);
        // An empty string starts with its terminator, so this is false for the file that decodes,
        // and then nothing at all may be logged.
        if (*c.error)
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "[Sprite] cannot decode '" + std::string(c.path) + "': " + c.error))
                << log.All();
        else
            EXPECT_EQ(log.All(), "");
    }
}

TEST_F(SpriteTest, ASceneWithARefusedPictureDrawsEverythingElse) {
    Write("sprites/huge.png", ClaimingPng(60000, 60000));
    WritePicture("sprites/green.png", 8, 8, {0, 255, 0, 255});
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [
        {"name": "Huge", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [100, 100], "size": [200, 200]},
         "components": [{"type": "Image", "sprite": "sprites/huge.png"}]},
        {"name": "Green", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [400, 100], "size": [200, 200]},
         "components": [{"type": "Image", "sprite": "sprites/green.png"}]},
        {"name": "Label", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [700, 100], "size": [300, 100]},
         "components": [{"type": "Label", "text": "你好", "fontSize": 60, "color": [1, 0, 0, 1]}]}]}]})"));
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    renderer->SetClearColor({0, 0, 0, 1});
    UiRenderer::SetCurrent(renderer.get());
    // Two frames, so that an error repeated on each draw would raise the count below.
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per frame: " << log.All();
    EXPECT_TRUE(log.Contains("[Sprite] cannot decode 'sprites/huge.png': 60000 x 60000 pixels")) << log.All();
    const auto px = renderer->ReadPixels();
    auto at = [&](int x, int y) { return PixelAt(px, 1280, 720, x, y); };
    // The centre of the green element: 400 + 100 across, 100 + 100 up.
    EXPECT_EQ(at(500, 200).g, 255) << "the picture beside it draws";
    // The label is red on black and no other element reaches its rectangle, so a strong red value
    // there can only be its glyphs.
    bool ink = false;
    for (int y = 100; y < 200 && !ink; ++y)
        for (int x = 700; x < 1000 && !ink; ++x)
            ink = at(x, y).r > 128;
    EXPECT_TRUE(ink) << "so does the label";
    // The current renderer was set from a raw pointer, so it is cleared before the local that owns
    // the object goes out of scope.
    UiRenderer::SetCurrent(nullptr);
    testsupport::Screenshot("sprite_refused_picture");
}

} // namespace
} // namespace uitest
