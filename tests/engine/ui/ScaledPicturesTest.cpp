// Pictures stretched to the size they are drawn at: made once for a size and reused, and a size
// no longer drawn is let go, so an element whose size animates leaves no trail of copies behind.
#include "engine/ui/internal/ScaledPictures.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class ScaledPicturesTest : public UiTest {};

TEST_F(ScaledPicturesTest, ASizeIsMadeOnceAndLetGoWhenNoLongerDrawn) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Growing", canvas, {0, 0}, {100, 50});
    image->sprite = Sprite::FromPixels("grey", 8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    // The element grows through 40 sizes, a frame each, as under a tween.
    for (int i = 0; i < 40; ++i) {
        image->rectTransform()->sizeDelta = {100.0f + static_cast<float>(i), 50};
        Frames(1);
        EXPECT_EQ(renderer->stats().uploads, 1) << "each new size is stretched once";
    }
    const int afterTheTween = renderer->stats().textures;
    EXPECT_GE(afterTheTween, 40);
    Frames(1);
    EXPECT_EQ(renderer->stats().uploads, 0) << "a size drawn again is reused";

    Frames(static_cast<int>(ScaledPictures::KEEP_FRAMES) + 1);
    EXPECT_EQ(renderer->stats().textures, 1) << "only the size still on screen is kept";
    EXPECT_EQ(renderer->stats().uploads, 0);
    UiRenderer::SetCurrent(nullptr);
}

} // namespace
} // namespace uitest
