// The software renderer's own pixel loops against SDL's software renderer, which drew every frame
// before them: fills and picture blits must leave the very same words in the target for every
// colour, alpha and tint, wherever the rectangle lies and however it is clipped. Text keeps its
// own rounded mix; the runs of visible pixels split rows as the blits expect.
#include "engine/ui/internal/SoftBlit.h"
#include "engine/ui/internal/Picture.h"
#include "engine/ui/internal/SoftMix.h"
#include "tests/engine/ui/RgbaWord.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace engine;
using soft::PixelRect;
using soft::Rgba8;
using uitest::Rgba;

// SDL's x86 software blitters are the reference; elsewhere SDL mixes by other roundings.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool SDL_IS_THE_REFERENCE = true;
#else
constexpr bool SDL_IS_THE_REFERENCE = false;
#endif

// Two ARGB8888 targets of one size with the same contents: SDL's software renderer draws on one,
// the loops on the other.
class TwoTargets {
public:
    TwoTargets(int w, int h) : w_(w), h_(h), mine_(static_cast<size_t>(w) * static_cast<size_t>(h)) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~TwoTargets() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* renderer() const { return renderer_; }

    // Every pixel a different mix of channel values and alpha: row y's pixel x holds x in red,
    // 255 − x in green, x ^ 0x5A in blue, and one of a few alphas by row.
    void Paint() {
        static constexpr unsigned ALPHAS[] = {255, 0, 128, 37};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const unsigned v = static_cast<unsigned>(x * 7 + y * 3) & 0xFF;
                const uint32_t word = (ALPHAS[y % 4] << 24) | (v << 16) | ((255 - v) << 8) | (v ^ 0x5A);
                mine_[static_cast<size_t>(y * w_ + x)] = word;
                sdlRow(y)[x] = word;
            }
    }
    soft::Target Mine(PixelRect clip) { return {mine_.data(), w_, soft::Intersect(clip, {0, 0, w_, h_})}; }
    // SDL's clip rectangle (null: none), as the renderer's frame sets it.
    void ClipSdl(const PixelRect* clip) {
        if (!clip) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
        SDL_RenderSetClipRect(renderer_, &r);
    }
    // The first pixel that differs, or -1.
    int FirstDifference() {
        SDL_RenderFlush(renderer_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (sdlRow(y)[x] != mine_[static_cast<size_t>(y * w_ + x)]) return y * w_ + x;
        return -1;
    }
    std::string Describe(int at) {
        char text[96];
        std::snprintf(text, sizeof text, "at (%d, %d): SDL %08x, loops %08x", at % w_, at / w_,
                      sdlRow(at / w_)[at % w_], mine_[static_cast<size_t>(at)]);
        return text;
    }

private:
    uint32_t* sdlRow(int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                           static_cast<ptrdiff_t>(y) * surface_->pitch);
    }
    int w_, h_;
    std::vector<uint32_t> mine_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

TEST(SoftBlitTest, FillsMixAsSdlsSoftwareRenderer) {
    if (!SDL_IS_THE_REFERENCE) GTEST_SKIP() << "SDL's blend differs off x86";
    TwoTargets t(256, 8);
    // Every alpha for a few colours, over every channel value beneath.
    for (const Rgba8 colour :
         {Rgba8{0, 0, 0, 0}, Rgba8{255, 255, 255, 0}, Rgba8{12, 200, 99, 0}, Rgba8{255, 0, 128, 0}}) {
        for (unsigned a = 0; a < 256; ++a) {
            Rgba8 c = colour;
            c.a = a;
            t.Paint();
            t.ClipSdl(nullptr);
            SDL_SetRenderDrawBlendMode(t.renderer(), a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(t.renderer(), static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                   static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
            // 255 wide: a few pixels after the blocks of four, and a column left alone.
            const SDL_Rect most{0, 0, 255, 8};
            SDL_RenderFillRect(t.renderer(), &most);
            soft::Fill(t.Mine({0, 0, 256, 8}), {0, 0, 255, 8}, c);
            const int at = t.FirstDifference();
            ASSERT_EQ(at, -1) << "colour " << c.r << "," << c.g << "," << c.b << "," << a << " "
                              << t.Describe(at);
        }
    }
}

TEST(SoftBlitTest, FilledRectanglesAreClippedAsSdlClipsThem) {
    if (!SDL_IS_THE_REFERENCE) GTEST_SKIP() << "SDL's blend differs off x86";
    TwoTargets t(64, 48);
    struct Case {
        PixelRect rect;
        bool clipped;
        PixelRect clip;
    };
    const Case cases[] = {
        {{-10, -5, 30, 20}, false, {}},           // over the top left corner
        {{50, 40, 30, 30}, false, {}},            // over the bottom right corner
        {{5, 5, 50, 30}, true, {10, 8, 20, 10}},  // inside a clip
        {{5, 5, 50, 30}, true, {-4, 30, 90, 40}}, // a clip reaching past the target
        {{5, 5, 50, 30}, true, {10, 10, 0, 5}},   // an empty clip shows nothing
        {{70, 5, 5, 5}, false, {}},               // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        t.Paint();
        t.ClipSdl(c.clipped ? &c.clip : nullptr);
        SDL_SetRenderDrawBlendMode(t.renderer(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(t.renderer(), 10, 20, 30, 140);
        const SDL_Rect r{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
        SDL_RenderFillRect(t.renderer(), &r);
        soft::Fill(t.Mine(c.clipped ? c.clip : PixelRect{0, 0, 64, 48}), c.rect, {10, 20, 30, 140});
        const int at = t.FirstDifference();
        EXPECT_EQ(at, -1) << t.Describe(at);
    }
}

// A 255 × 256 picture holding every alpha (y) with every channel value (x, 255 − x, x ^ 0xA5
// between them). Rows of 255 leave a few pixels after the blocks of four the loops take at once.
constexpr int PICTURE_W = 255;
std::vector<uint32_t> EveryValueAndAlpha() {
    std::vector<uint32_t> px(PICTURE_W * 256);
    for (unsigned y = 0; y < 256; ++y)
        for (unsigned x = 0; x < PICTURE_W; ++x)
            px[y * PICTURE_W + x] = Rgba(x, 255 - x, x ^ 0xA5, y);
    return px;
}

TEST(SoftBlitTest, PicturesMixAsSdlsSoftwareRendererForEveryTint) {
    if (!SDL_IS_THE_REFERENCE) GTEST_SKIP() << "SDL's blend differs off x86";
    TwoTargets t(300, 290);
    const std::vector<uint32_t> px = EveryValueAndAlpha();
    int made = 0;
    Picture picture(PICTURE_W, 256, px.data());
    SDL_Texture* texture = picture.Texture(t.renderer(), made);
    ASSERT_TRUE(texture);
    const soft::PixelRuns& runs = picture.Runs(made);
    struct Case {
        const char* what;
        Rgba8 tint;
        int x, y;
    };
    const Case cases[] = {
        {"untinted", {255, 255, 255, 255}, 10, 20},       {"faded", {255, 255, 255, 200}, 3, 30},
        {"almost gone", {255, 255, 255, 1}, 40, 5},       {"tinted", {200, 100, 50, 255}, 0, 0},
        {"tinted and faded", {30, 220, 128, 77}, 44, 34}, {"black", {0, 0, 0, 255}, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.Paint();
        t.ClipSdl(nullptr);
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(c.tint.r), static_cast<Uint8>(c.tint.g),
                               static_cast<Uint8>(c.tint.b));
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.tint.a));
        const SDL_Rect dest{c.x, c.y, PICTURE_W, 256};
        SDL_RenderCopy(t.renderer(), texture, nullptr, &dest);
        soft::Blit(t.Mine({0, 0, 300, 290}), picture.pixels(), runs, c.x, c.y, c.tint, soft::Mix::Picture);
        const int at = t.FirstDifference();
        EXPECT_EQ(at, -1) << t.Describe(at);
    }
}

TEST(SoftBlitTest, PicturesAreClippedAsSdlClipsThem) {
    if (!SDL_IS_THE_REFERENCE) GTEST_SKIP() << "SDL's blend differs off x86";
    TwoTargets t(120, 100);
    const std::vector<uint32_t> px = EveryValueAndAlpha();
    int made = 0;
    Picture picture(PICTURE_W, 256, px.data());
    SDL_Texture* texture = picture.Texture(t.renderer(), made);
    const soft::PixelRuns& runs = picture.Runs(made);
    struct Case {
        int x, y;
        bool clipped;
        PixelRect clip;
    };
    const Case cases[] = {
        {-100, -120, false, {}}, // hanging over the top left corner
        {30, 40, false, {}},     // over the bottom right corner
        {-50, -50, true, {10, 20, 30, 40}},
        {-50, -50, true, {-10, 90, 200, 30}},
        {-50, -50, true, {10, 20, 0, 0}}, // an empty clip
        {130, 0, false, {}},              // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        t.Paint();
        t.ClipSdl(c.clipped ? &c.clip : nullptr);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        const SDL_Rect dest{c.x, c.y, PICTURE_W, 256};
        SDL_RenderCopy(t.renderer(), texture, nullptr, &dest);
        soft::Blit(t.Mine(c.clipped ? c.clip : PixelRect{0, 0, 120, 100}), picture.pixels(), runs, c.x, c.y,
                   {255, 255, 255, 255}, soft::Mix::Picture);
        const int at = t.FirstDifference();
        EXPECT_EQ(at, -1) << t.Describe(at);
    }
}

// Text is mixed rounding each channel: its alpha scaled by the label's, then
// (s·a + d·(255 − a)) / 255 to the nearest, alpha a + d·(255 − a) / 255.
TEST(SoftBlitTest, TextMixesEachChannelRoundedToTheNearest) {
    const std::vector<uint32_t> px = EveryValueAndAlpha();
    const soft::PixelRuns runs = soft::PixelRuns::Of(px.data(), PICTURE_W, 256);
    const auto round255 = [](unsigned x) { return static_cast<unsigned>(std::lround(x / 255.0)); };
    for (const unsigned labelAlpha : {255u, 180u, 3u}) {
        for (const uint32_t beneath : {0xFF000000u, 0xFFFFFFFFu, 0x80336699u}) {
            std::vector<uint32_t> target(256 * 256, beneath);
            soft::Blit({target.data(), 256, {0, 0, 256, 256}}, px.data(), runs, 0, 0,
                       {255, 255, 255, labelAlpha}, soft::Mix::Text);
            for (unsigned y = 0; y < 256; ++y)
                for (unsigned x = 0; x < PICTURE_W; ++x) {
                    const unsigned a = round255(y * labelAlpha), ia = 255 - a;
                    const unsigned s[3] = {x, 255 - x, x ^ 0xA5};
                    const unsigned d[4] = {(beneath >> 16) & 0xFF, (beneath >> 8) & 0xFF, beneath & 0xFF,
                                           beneath >> 24};
                    uint32_t want = beneath;
                    if (a > 0)
                        want = ((a + round255(d[3] * ia)) << 24) | (round255(s[0] * a + d[0] * ia) << 16) |
                               (round255(s[1] * a + d[1] * ia) << 8) | round255(s[2] * a + d[2] * ia);
                    ASSERT_EQ(target[y * 256 + x], want)
                        << "value " << x << ", alpha " << y << ", label alpha " << labelAlpha;
                }
        }
    }
}

// The guide overlay's shade: one colour over every pixel, mixed as text is.
TEST(SoftBlitTest, AShadeMixesOneColourRoundedToTheNearest) {
    const auto round255 = [](unsigned x) { return static_cast<unsigned>(std::lround(x / 255.0)); };
    const unsigned colour[3] = {20, 130, 255};
    for (unsigned a = 0; a < 256; ++a) {
        std::vector<uint32_t> row(255);
        for (unsigned x = 0; x < 255; ++x)
            row[x] = (((x * 3) & 0xFF) << 24) | (x << 16) | ((255 - x) << 8) | (x ^ 0x5A);
        const std::vector<uint32_t> beneath = row;
        soft::mix::Shade(row.data(), 255, colour[0], colour[1], colour[2], a);
        for (unsigned x = 0; x < 255; ++x) {
            const uint32_t q = beneath[x];
            const unsigned d[4] = {(q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF, q >> 24};
            const uint32_t want = ((a + round255(d[3] * (255 - a))) << 24) |
                                  (round255(colour[0] * a + d[0] * (255 - a)) << 16) |
                                  (round255(colour[1] * a + d[1] * (255 - a)) << 8) |
                                  round255(colour[2] * a + d[2] * (255 - a));
            ASSERT_EQ(row[x], want) << "alpha " << a << " over " << std::hex << q;
        }
    }
}

TEST(SoftBlitTest, RunsCopyLongOpaqueStretchesAndMixTheRest) {
    // Rows of alphas: '.' transparent, '#' opaque, '+' partly transparent.
    struct Case {
        const char* alphas;
        std::vector<soft::PixelRuns::Run> runs;
    };
    const Case cases[] = {
        {"....", {}},
        {"########", {{0, 8, true}}},                      // long enough to copy
        {".#######", {{1, 8, false}}},                     // too short: mixed
        {"++++", {{0, 4, false}}},                         //
        {"+........+", {{0, 10, false}}},                  // a gap taken in
        {"+.........+", {{0, 1, false}, {10, 11, false}}}, // one too long
        {"+##########+", {{0, 1, false}, {1, 11, true}, {11, 12, false}}},
        {"..+#+.", {{2, 5, false}}},
        {"########.+", {{0, 8, true}, {9, 10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alphas);
        const int width = static_cast<int>(std::strlen(c.alphas));
        std::vector<uint32_t> px;
        for (const char* a = c.alphas; *a; ++a)
            px.push_back(Rgba(1, 2, 3, *a == '#' ? 255 : *a == '.' ? 0 : 90));
        // The row twice, to see the runs of the second row start where the first's end.
        std::vector<uint32_t> two = px;
        two.insert(two.end(), px.begin(), px.end());
        const soft::PixelRuns runs = soft::PixelRuns::Of(two.data(), width, 2);
        ASSERT_EQ(runs.rowStart.size(), 3u);
        ASSERT_EQ(runs.rowStart[1], c.runs.size());
        ASSERT_EQ(runs.rowStart[2], 2 * c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i)
            for (size_t row = 0; row < 2; ++row) {
                const auto& run = runs.runs[row * c.runs.size() + i];
                EXPECT_EQ(run.x0, c.runs[i].x0);
                EXPECT_EQ(run.x1, c.runs[i].x1);
                EXPECT_EQ(run.opaque, c.runs[i].opaque);
            }
    }
}

} // namespace
