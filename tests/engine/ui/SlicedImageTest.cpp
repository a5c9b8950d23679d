// Nine-slice pictures: the axis mapping, the composed picture (corners kept at their size, scaled,
// shrunk to fit), and a sliced image drawn on screen next to a simple one.
#include "engine/ui/SlicedImage.h"
#include "engine/core/internal/SceneReader.h"
#include "tests/engine/ui/UiTest.h"

#include <cstring>

namespace uitest {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, YELLOW{255, 255, 0, 255},
    GREY{128, 128, 128, 255}, WHITE{255, 255, 255, 255};

// 12 × 12: 4 × 4 corners red (top left), green (top right), blue (bottom left), yellow (bottom
// right); the edges between them grey; the middle white.
std::shared_ptr<Sprite> Quadrants() {
    std::vector<uint32_t> px(12 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
            Rgba c = (top && left)                      ? RED
                     : (top && right)                   ? GREEN
                     : (bottom && left)                 ? BLUE
                     : (bottom && right)                ? YELLOW
                     : (left || right || top || bottom) ? GREY
                                                        : WHITE;
            std::memcpy(&px[static_cast<size_t>(y * 12 + x)], &c, 4);
        }
    return Sprite::FromPixels("quadrants", 12, 12, px);
}

Rgba At(const std::vector<uint32_t>& px, int w, int x, int y) {
    Rgba c;
    std::memcpy(&c, &px[static_cast<size_t>(y * w + x)], 4);
    return c;
}

TEST(SlicedImageTest, MapAxisKeepsTheBordersAndStretchesTheMiddle) {
    struct Case {
        float t, size, lo, hi, source, srcLo, srcHi, expected;
    };
    const Case cases[] = {
        {0.5f, 100, 4, 4, 12, 4, 4, 0.5f},   // inside the first border: one to one
        {3.5f, 100, 4, 4, 12, 4, 4, 3.5f},   //
        {50, 100, 4, 4, 12, 4, 4, 6},        // the middle of the stretch is the picture's middle
        {99.5f, 100, 4, 4, 12, 4, 4, 11.5f}, // the last border, one to one from the far end
        {1, 100, 8, 8, 12, 4, 4, 0.5f},      // borders drawn at twice their size
        {1.5f, 6, 3, 3, 12, 4, 4, 2},        // borders shrunk to fit a narrow element
        {5, 10, 0, 0, 12, 0, 0, 6},          // no border: a plain stretch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(SlicedImage::MapAxis(c.t, c.size, c.lo, c.hi, c.source, c.srcLo, c.srcHi),
                        c.expected);
    }
}

TEST(SlicedImageTest, ComposedPictureKeepsItsCornersAtAnySize) {
    auto sprite = Quadrants();
    const SpriteBorder border{4, 4, 4, 4};
    struct Case {
        int w, h;
        float scale;
        int corner; // the corner's size in the composed picture
    };
    const Case cases[] = {{100, 40, 1, 4}, {300, 24, 1, 4}, {100, 40, 2, 8}, {6, 40, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.scale));
        auto px = SlicedImage::Compose(*sprite, border, c.w, c.h, c.scale);
        ASSERT_EQ(px.size(), static_cast<size_t>(c.w * c.h));
        const int k = c.corner;
        // Pixels well inside each corner show the corner's colour.
        EXPECT_EQ(At(px, c.w, 0, 0), RED);
        EXPECT_EQ(At(px, c.w, k / 2, k / 2), RED);
        EXPECT_EQ(At(px, c.w, c.w - 1, 0), GREEN);
        EXPECT_EQ(At(px, c.w, 0, c.h - 1), BLUE);
        EXPECT_EQ(At(px, c.w, c.w - 1 - k / 2, c.h - 1 - k / 2), YELLOW);
        if (c.w > 2 * k + 2) {
            // Just past a corner the edge begins; the middle is white however far it stretches.
            EXPECT_EQ(At(px, c.w, k + 1, 0), GREY);
            EXPECT_EQ(At(px, c.w, c.w / 2, c.h / 2), WHITE);
        }
    }
}

// A picture of one colour composes to that colour at every pixel and size, however translucent;
// a transparent one to nothing at all (no colour left in its pixels).
TEST(SlicedImageTest, APictureOfOneColourComposesToThatColourEverywhere) {
    const Rgba colours[] = {
        {200, 100, 50, 255}, {0, 0, 0, 255}, {255, 255, 255, 128}, {17, 230, 91, 1}, {90, 90, 90, 0}};
    for (const Rgba& c : colours) {
        SCOPED_TRACE(::testing::PrintToString(c));
        uint32_t word;
        std::memcpy(&word, &c, 4);
        const auto sprite = Sprite::FromPixels("plain", 9, 7, std::vector<uint32_t>(63, word));
        const Rgba want = c.a ? c : Rgba{0, 0, 0, 0};
        for (const float scale : {1.0f, 2.5f}) {
            const auto px = SlicedImage::Compose(*sprite, {3, 2, 3, 2}, 47, 13, scale);
            ASSERT_EQ(px.size(), 47u * 13u);
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 47; ++x)
                    ASSERT_EQ(At(px, 47, x, y), want) << x << "," << y;
        }
    }
}

TEST(SlicedImageTest, ABorderLargerThanThePictureAndEmptySizesAreSafe) {
    auto sprite = Quadrants();
    EXPECT_TRUE(SlicedImage::Compose(*sprite, {4, 4, 4, 4}, 0, 10, 1).empty());
    EXPECT_TRUE(SlicedImage::Compose(*sprite, {4, 4, 4, 4}, 10, -1, 1).empty());
    auto px = SlicedImage::Compose(*sprite, {20, 20, 20, 20}, 50, 50, 1);
    ASSERT_EQ(px.size(), 2500u);
    EXPECT_EQ(At(px, 50, 0, 0), RED);
    EXPECT_EQ(At(px, 50, 49, 49), YELLOW);
}

class SlicedImageRenderTest : public UiTest {};

TEST_F(SlicedImageRenderTest, ASlicedCardKeepsItsCornersWhereASimpleOneStretchesThem) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    auto sprite = Quadrants();
    // Both 300 × 60, the simple one above the sliced one.
    Image* simple = MakeImage("Simple", canvas, {0, 100}, {300, 60});
    simple->sprite = sprite;
    Image* sliced = MakeImage("Sliced", canvas, {0, -100}, {300, 60});
    sliced->sprite = sprite;
    sliced->imageType = ImageType::Sliced;
    sliced->border = {4, 4, 4, 4};
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    ASSERT_TRUE(renderer);
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    auto px = renderer->ReadPixels();
    auto at = [&](int x, int y) {
        Pixel p = PixelAt(px, 1280, 720, x, y);
        return Rgba{p.r, p.g, p.b, p.a};
    };
    // Element left edges at x = 490; the sliced card's middle row is y = 260, the simple's 460.
    EXPECT_EQ(at(492, 260), GREY) << "the sliced card's left edge, 4 units wide";
    EXPECT_EQ(at(500, 260), WHITE) << "past its border the sliced card is its middle";
    EXPECT_EQ(at(500, 460), GREY) << "a simple image stretches its 4-pixel edge to 100 units";
    EXPECT_EQ(at(491, 287), RED) << "the sliced card's top-left corner, at its own size";
    EXPECT_EQ(at(600, 288), GREY);
    UiRenderer::SetCurrent(nullptr);
}

TEST(SlicedImageFieldsTest, SceneFilesNameTheTypeAndTheBorder) {
    ReadContext cx2("scene", ReadContext::Mode::Collect);
    Image image;
    Json j =
        Json::parse(R"({"imageType": "Sliced", "border": [10, 8, 10, 12], "pixelsPerUnitMultiplier": 2})");
    ReadFields(FieldsOf<Image>(), j, &image, cx2);
    EXPECT_TRUE(cx2.Problems().empty());
    EXPECT_EQ(image.imageType, ImageType::Sliced);
    EXPECT_EQ(image.border, (SpriteBorder{10, 8, 10, 12}));
    EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier, 2);
}

} // namespace
} // namespace uitest
