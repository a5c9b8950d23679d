// The software target draws upright quads with its own loops; every frame must still be the one
// SDL's software renderer draws when it is handed all of the quads (the path a window takes).
// Text and the guide hole have mixes of their own and are tested in RenderTest.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/RgbaWord.h"
#include "tests/engine/ui/UiTest.h"

#include <SDL.h>

namespace uitest {
namespace {

// w × h: colours running across, alpha running down from opaque at the top to clear at the
// bottom, with a fully transparent first column and an opaque last one.
std::shared_ptr<Sprite> Fading(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<unsigned>(x * 255 / std::max(w - 1, 1));
            const unsigned a = x == 0       ? 0
                               : x == w - 1 ? 255
                                            : 255 - static_cast<unsigned>(y * 255 / std::max(h - 1, 1));
            px[static_cast<size_t>(y * w + x)] = Rgba(v, 255 - v, (v * 3) & 0xFF, a);
        }
    return Sprite::FromPixels("fading", w, h, px);
}

class PainterTest : public UiTest {
protected:
    // Images of every kind the software loops draw, with fractional places and sizes, over a
    // picture filling the screen.
    void BuildScene() {
        GameObject* canvas = MakeCanvas();
        Image* back = MakeImage("Back", canvas, {0, 0}, {0, 0});
        back->rectTransform()->Stretch();
        back->sprite = Fading(64, 36);
        MakeImage("Opaque", canvas, {-500.3f, 250.6f}, {120.4f, 60.7f}, {0.2f, 0.4f, 0.6f, 1});
        MakeImage("Translucent", canvas, {-380, 250}, {200.5f, 80}, {1, 1, 1, 0.35f});
        MakeImage("Sliver", canvas, {-200, 250}, {0.4f, 90}, {0, 0, 0, 0.5f}); // SDL widens it to a pixel
        auto picture = Fading(40, 30);
        Image* native = MakeImage("Native", canvas, {-100.2f, 240.2f}, {40, 30});
        native->sprite = picture;
        Image* tinted = MakeImage("Tinted", canvas, {0, 240}, {40, 30}, {1, 0.5f, 0.2f, 0.8f});
        tinted->sprite = picture;
        Image* scaled = MakeImage("Scaled", canvas, {150, 200}, {160, 90});
        scaled->sprite = picture;
        Image* offScreen = MakeImage("OffScreen", canvas, {-640, 360}, {40, 30});
        offScreen->sprite = picture;
        Image* mirrored = MakeImage("Mirrored", canvas, {400, 240}, {40, 30});
        mirrored->sprite = picture;
        mirrored->rectTransform()->localScale = {-1, 1, 1};
        Image* turned = MakeImage("Turned", canvas, {500, 240}, {80, 40});
        turned->sprite = picture;
        turned->rectTransform()->localRotation = 30;

        GameObject* group = MakeElement("Group", canvas, {-300, -100}, {300, 200});
        group->AddComponent<CanvasGroup>()->alpha = 0.6f;
        MakeImage("GroupFill", group, {0, 0}, {300, 200}, {0.9f, 0.1f, 0.1f, 1});
        MakeImage("GroupPicture", group, {30, 20}, {40, 30})->sprite = picture;

        GameObject* view = MakeElement("View", canvas, {150.5f, -100.5f}, {101.2f, 80.6f});
        view->AddComponent<RectMask2D>();
        MakeImage("ClippedFill", view, {30, 30}, {100, 100}, {0.1f, 0.8f, 0.3f, 0.7f});
        MakeImage("ClippedPicture", view, {-40, -30}, {40, 30})->sprite = picture;

        Image* sliced = MakeImage("Sliced", canvas, {400, -200}, {150, 70});
        sliced->sprite = picture;
        sliced->imageType = ImageType::Sliced;
        sliced->border = {6, 5, 6, 5};

        // Cards with soft edges over others: what they cover wholly is left out, the rest shows
        // around their edges; one is faded, so covers nothing.
        MakeImage("UnderACard", canvas, {-450, -250}, {60, 40}, {0, 0, 1, 1});
        MakeImage("UnderACardsEdge", canvas, {-450, -250}, {100, 80}, {1, 0, 0, 1});
        MakeImage("Card", canvas, {-450, -250}, {100, 80})->sprite = Card(100, 80);
        MakeImage("UnderAFadedCard", canvas, {-300, -250}, {60, 40}, {0, 0, 1, 1});
        MakeImage("FadedCard", canvas, {-300, -250}, {100, 80}, {1, 1, 1, 0.9f})->sprite = Card(100, 80);
    }

    // An opaque w × h card whose outermost pixels are half transparent.
    static std::shared_ptr<Sprite> Card(int w, int h) {
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                px[static_cast<size_t>(y * w + x)] = Rgba(240, 230, 200, edge ? 128 : 255);
            }
        return Sprite::FromPixels("card", w, h, px);
    }
};

TEST_F(PainterTest, TheSoftwareTargetDrawsWhatSdlsRendererDrawsQuadByQuad) {
    BuildScene();
    auto mine = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(mine.get());
    Frames(1);
    const std::vector<uint32_t> loops = mine->ReadPixels();
    ASSERT_GE(mine->stats().draws, 15);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        auto reference = UiRenderer::ForSdlRenderer(sdl);
        UiRenderer::SetCurrent(reference.get());
        Frames(1);
        UiRenderer::SetCurrent(nullptr);
        const std::vector<uint32_t> drawnBySdl = reference->ReadPixels();
        ASSERT_EQ(drawnBySdl.size(), loops.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < loops.size(); ++i)
            if (loops[i] != drawnBySdl[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "first at (" << first % 1280 << ", " << first / 1280 << ") from the top";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// A panel filling the screen leaves nothing under it to draw; a panel with soft edges leaves what
// shows around them.
TEST_F(PainterTest, WhatAnOpaquePanelCoversWhollyIsLeftOut) {
    BuildScene();
    GameObject* top = MakeCanvas("Top", 5);
    Image* panel = MakeImage("Panel", top, {0, 0}, {0, 0});
    panel->rectTransform()->Stretch();
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    struct Case {
        const char* what;
        std::shared_ptr<Sprite> sprite;
        Color color;
        int draws; // 0: most of what lies beneath too
    };
    const Case cases[] = {
        {"an opaque fill", nullptr, {0.3f, 0.3f, 0.3f, 1}, 1},
        {"an opaque picture", Fading(64, 36), {1, 1, 1, 1}, 0}, // its first column is clear
        // Under its edge: the background and the picture over the top left corner.
        {"a card with soft edges", Card(1280, 720), {1, 1, 1, 1}, 3},
        {"a translucent fill", nullptr, {0.3f, 0.3f, 0.3f, 0.99f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->sprite = c.sprite;
        panel->color = c.color;
        Frames(1);
        if (c.draws)
            EXPECT_EQ(renderer->stats().draws, c.draws);
        else
            EXPECT_GT(renderer->stats().draws, 10);
    }
    // Under the card's edges the stretched picture still shows in the frame.
    panel->sprite = Card(1280, 720);
    Frames(1);
    const auto px = renderer->ReadPixels();
    EXPECT_NE(px[0], px[1281]) << "the top left pixel is half the card over what lies beneath";
    UiRenderer::SetCurrent(nullptr);
}

} // namespace
} // namespace uitest
