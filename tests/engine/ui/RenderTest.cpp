/*
 * Builds small UI scenes, draws them with the software renderer and checks the pixels read back.
 * The usual path is scene, UiRenderer::SetCurrent, Frames, ReadPixels, then PixelAt, so the
 * renderer must be current before the frame runs and pixels must be read after it. Elements are
 * placed relative to the canvas centre, which is screen (640, 360) at 1280 × 720, while probes use
 * screen pixels with y counted upwards. Expected shades come from plain arithmetic or from
 * GuideHole, the same shape code the hole is meant to match.
 */
#include "engine/core/Content.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GuideHole.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/support/TempDir.h"

#include <SDL_image.h>
#include <cstring>
#include <filesystem>

namespace uitest {
namespace {

// Fixture whose BuildScene serves the tests on the combined frame, on label rasters and on the
// screenshot; the others lay out scenes of their own. Moving anything in BuildScene means moving
// the hard-coded probes in SoftwareFrameShowsPictureTextAndTheHole as well.
class RenderTest : public UiTest {
protected:
    // Canvas with a picture and a label, and above it a dark overlay whose hole (600 × 200 at
    // screen (640, 200), radius 20) shows both.
    void BuildScene() {
        GameObject* canvas = MakeCanvas("Canvas", 0);
        std::vector<uint32_t> blue(4 * 4);
        for (auto& p : blue) {
            // The bytes are copied in r, g, b, a memory order, so the pixel is blue whatever the
            // machine's byte order; a hex literal would depend on it.
            uint8_t b[4] = {0, 0, 255, 255};
            std::memcpy(&p, b, 4);
        }
        // Subtracting (640, 360) turns a screen position into an offset from the canvas centre:
        // (450, 200) becomes (-190, -160). The picture then covers x 400 to 500 and y 175 to 225.
        picture = MakeImage("Picture", canvas, {450 - 640, 200 - 360}, {100, 50});
        picture->sprite = Sprite::FromPixels("blue", 4, 4, blue);
        label = MakeElement("Label", canvas, {750 - 640, 200 - 360}, {300, 80})->AddComponent<Label>();
        label->text = "你好 nǐ hǎo lǜ";
        label->fontSize = 40;
        label->color = Color::Black();
        label->alignment = TextAnchor::MiddleCenter;

        // Order 10 puts this canvas above the order-0 one, so the overlay darkens the picture and
        // the label wherever its hole does not spare them.
        GameObject* top = MakeCanvas("GuideCanvas", 10);
        overlay = MakeImage("Overlay", top, {0, 0}, {0, 0}, {0, 0, 0, 0.8f});
        overlay->gameObject().GetComponent<RectTransform>()->Stretch();
        overlay->material = std::make_shared<Material>(Shader::Find("UI/UIGuideHole"));
        auto& m = *overlay->material;
        // The hole's centre is also measured from the middle of the overlay: (0, -160) is screen
        // (640, 200). With 600 × 200 the hole spans x 340 to 940 and y 100 to 300.
        m.SetFloat("_HoleCenterX", 0);
        m.SetFloat("_HoleCenterY", 200 - 360);
        m.SetFloat("_HoleWidth", 600);
        m.SetFloat("_HoleHeight", 200);
        m.SetFloat("_HoleRadius", 20);
        m.SetFloat("_Feather", 3);
    }
    // These stay null until BuildScene runs. Tests that build their own scene declare locals of
    // the same name, which hide the fields.
    Image* picture = nullptr;
    Image* overlay = nullptr;
    Label* label = nullptr;
};

TEST_F(RenderTest, SoftwareFrameShowsPictureTextAndTheHole) {
    BuildScene();
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    ASSERT_TRUE(renderer);
    // White makes both outcomes easy to tell apart: 255 where the overlay is clear, and 255 × 0.2
    // = 51 where its 0.8 black lies in full.
    renderer->SetClearColor({1, 1, 1, 1});
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    auto px = renderer->ReadPixels();
    auto at = [&](int x, int y) { return PixelAt(px, 1280, 720, x, y); };

    // The picture where it belongs, untouched inside the hole; white around it.
    Pixel p = at(450, 200);
    // Zero red shows that the picture was drawn over the white, and full blue that the overlay
    // left it alone; under the dark part blue would be about 51.
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(at(450, 240).r, 255) << "above the picture, still in the hole";
    EXPECT_EQ(at(390, 200).b, 255);
    EXPECT_EQ(at(390, 200).r, 255) << "left of the picture";

    // Text pixels inside the label's rectangle, none just outside it.
    int dark = 0;
    // The loop covers the label's rectangle exactly, x 600 to 900 and y 160 to 240. It lies wholly
    // inside the hole, over white, so a dark pixel here can come from the text alone.
    for (int y = 160; y < 240; ++y)
        for (int x = 600; x < 900; ++x)
            if (at(x, y).r < 100) ++dark;
    EXPECT_GT(dark, 200);

    // The hole: clear inside (edge and centre), dark outside, dark in a rounded corner.
    struct Probe {
        int x, y;
        bool clear;
    };
    // The clear probes sit 2 to 3 pixels inside the edges, the dark ones beyond them. (343, 103)
    // is within the hole's bounding box but outside its rounding: its pixel centre is about 23.3
    // from the corner's centre (360, 120), more than the radius of 20.
    const Probe probes[] = {{540, 200, true},  {342, 200, true},  {937, 200, true},  {640, 298, true},
                            {335, 200, false}, {640, 306, false}, {100, 600, false}, {343, 103, false}};
    for (const Probe& pr : probes) {
        Pixel q = at(pr.x, pr.y);
        if (pr.clear)
            EXPECT_EQ(q.r, 255) << pr.x << "," << pr.y;
        else
            EXPECT_LT(q.r, 60) << pr.x << "," << pr.y; // white × 0.2
    }
    // The clear area is the hit-test shape: every pixel more than a pixel and a half inside the
    // rounded box is untouched, every pixel that far outside it is darkened.
    for (int y = 90; y < 310; y += 2)
        for (int x = 330; x < 950; x += 2) {
            // Both rectangles are widened by 5 pixels on each side, so blurred edges of the
            // picture or of the text are not mistaken for the overlay's doing.
            if ((x >= 395 && x <= 505 && y >= 170 && y <= 230) ||
                (x >= 595 && x <= 905 && y >= 155 && y <= 245))
                continue; // the picture and the label
            // Adding 0.5 takes the pixel's centre, and the box is given by its half size. Pixel
            // (336, 200) becomes (-303.5, -159.5), which is 3.5 beyond the left edge at -300, so
            // the distance is 3.5; inside the box it is negative.
            float d = GuideHole::SignedDistance({x + 0.5f - 640, y + 0.5f - 360}, {0, -160}, {300, 100}, 20);
            // Pixels within 1.5 of the edge are not judged, since a feather of 3 can leave them
            // partly shaded. A failed ASSERT ends the test at the first bad pixel instead of
            // reporting thousands.
            if (d < -1.5f)
                ASSERT_EQ(at(x, y).g, 255) << x << "," << y;
            else if (d > 1.5f)
                ASSERT_LT(at(x, y).g, 255) << x << "," << y;
        }
}

// Every pixel of a guide overlay carries its colour scaled by the hole's darkness there: clear in
// the hole, ramping over the feather, full outside; again after the hole has moved and grown, as
// it does while it zooms onto its target.
TEST_F(RenderTest, TheGuideOverlayDarkensEachPixelByTheHolesShape) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // A stretched white picture gives every pixel a known base of 255, so the result does not
    // depend on the renderer's clear colour.
    MakeImage("White", canvas, {0, 0}, {0, 0})->gameObject().GetComponent<RectTransform>()->Stretch();
    GameObject* top = MakeCanvas("GuideCanvas", 10);
    Image* overlay = MakeImage("Overlay", top, {0, 0}, {0, 0}, {0, 0, 0, 0.8f});
    overlay->gameObject().GetComponent<RectTransform>()->Stretch();
    overlay->material = std::make_shared<Material>(Shader::Find("UI/UIGuideHole"));
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    // The third hole tests the limits: square corners, no feather, and a span of x 1140 to 1340
    // that runs past the right edge of the screen.
    struct Hole {
        Vector2 center, size;
        float radius, feather;
    } holes[] = {
        {{-200, 100}, {300, 120}, 20, 6}, {{150, -80}, {520, 260}, 40, 12}, {{600, 0}, {200, 200}, 0, 0}};
    // The material and the renderer are kept from one hole to the next, so shading left over from
    // the previous hole would show up as a mismatch.
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.size.x);
        Material& m = *overlay->material;
        m.SetFloat("_HoleCenterX", hole.center.x);
        m.SetFloat("_HoleCenterY", hole.center.y);
        m.SetFloat("_HoleWidth", hole.size.x);
        m.SetFloat("_HoleHeight", hole.size.y);
        m.SetFloat("_HoleRadius", hole.radius);
        m.SetFloat("_Feather", hole.feather);
        Frames(1);
        const auto px = renderer->ReadPixels();
        for (int y = 0; y < 720; y += 3)
            for (int x = 0; x < 1280; x += 3) {
                // Darkness takes half the size, whereas _HoleWidth and _HoleHeight take all of it.
                const float dark = GuideHole::Darkness({x + 0.5f - 640, y + 0.5f - 360}, hole.center,
                                                       hole.size / 2, hole.radius, hole.feather);
                // Black at alpha 0.8 leaves 1 - 0.8 × dark of the white: 255 in the hole, 153
                // halfway up the ramp, 51 outside. The 2.5 allows for rounding to whole channel
                // values.
                ASSERT_NEAR(PixelAt(px, 1280, 720, x, y).r, 255 * (1 - 0.8f * dark), 2.5f) << x << "," << y;
            }
    }
    UiRenderer::SetCurrent(nullptr);
}

// A mirrored overlay is not drawn by the software loops but as a texture of its own through SDL;
// its hole is mirrored with it, each pixel as dark as on the loops' path.
TEST_F(RenderTest, AMirroredGuideOverlayIsDrawnFromItsTextureWithItsHoleMirrored) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    MakeImage("White", canvas, {0, 0}, {0, 0})->gameObject().GetComponent<RectTransform>()->Stretch();
    GameObject* top = MakeCanvas("GuideCanvas", 10);
    Image* overlay = MakeImage("Overlay", top, {0, 0}, {0, 0}, {0, 0, 0, 0.8f});
    overlay->rectTransform()->Stretch();
    // The overlay still fills the screen, as it is flipped about its own centre, but a hole at
    // local x -200 now appears around screen x 840 instead of 440.
    overlay->rectTransform()->localScale = {-1, 1, 1};
    overlay->material = std::make_shared<Material>(Shader::Find("UI/UIGuideHole"));
    Material& m = *overlay->material;
    const Vector2 center{-200, 100}, size{300, 120};
    const float radius = 20, feather = 6;
    m.SetFloat("_HoleCenterX", center.x);
    m.SetFloat("_HoleCenterY", center.y);
    m.SetFloat("_HoleWidth", size.x);
    m.SetFloat("_HoleHeight", size.y);
    m.SetFloat("_HoleRadius", radius);
    m.SetFloat("_Feather", feather);
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    UiRenderer::SetCurrent(nullptr);
    const auto px = renderer->ReadPixels();
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) {
            // Undoes the mirroring for the lookup: pixel 840 gives 640 - 840.5 = -200.5, next to
            // the centre the material was given. The y term is the same as for an unmirrored
            // overlay.
            const float dark =
                GuideHole::Darkness({640 - (x + 0.5f), y + 0.5f - 360}, center, size / 2, radius, feather);
            ASSERT_NEAR(PixelAt(px, 1280, 720, x, y).r, 255 * (1 - 0.8f * dark), 2.5f) << x << "," << y;
        }
}

TEST_F(RenderTest, LabelsRasteriseOnlyWhenTextOrStyleChanges) {
    BuildScene();
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    // The raster's address stands for its identity: an equal pointer later means the label kept
    // its bitmap instead of making another.
    const Sprite* first = label->Raster(1).raster.get();
    Frames(3);
    EXPECT_EQ(label->Raster(1).raster.get(), first);
    EXPECT_EQ(renderer->stats().uploads, 0) << "nothing new to upload in a steady frame";
    // Alpha has to be applied when the raster is drawn; baking it into the bitmap would make each
    // step of a fade rasterise the text again.
    label->color.a = 0.5f; // fades never rasterise
    Frames(1);
    EXPECT_EQ(label->Raster(1).raster.get(), first);
    label->text = "再见";
    Frames(1);
    EXPECT_NE(label->Raster(1).raster.get(), first);
    EXPECT_GE(renderer->stats().uploads, 1);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    BuildScene();
    auto renderer = UiRenderer::CreateSoftware(320, 180);
    // The screen is given the renderer's size before the frame runs, so that the layout and the
    // target agree.
    Screen::SetSize(320, 180);
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    testsupport::TempDir dir;
    std::string path = dir / "shot.png";
    ASSERT_TRUE(renderer->SavePng(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    // IMG_Load returns null when it can't read the file, so this must stop the test before the
    // surface is used. The surface belongs to the caller, who frees it.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 180);
    SDL_FreeSurface(s);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

TEST_F(RenderTest, PngPictureNativeSizeAndKeptAspect) {
    testsupport::TempDir dir;
    // The content root is shared state: it is remembered here and put back at the end, because the
    // sprite paths in the scene below are resolved against the temporary folder.
    auto originalRoot = Content::Root();
    Content::SetRoot(dir.Path());
    // A 40 × 20 picture: left half green, right half red.
    std::filesystem::create_directories(dir.Path() / "sprites");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir.Path() / "sprites/flag.png").c_str()), 0);
    SDL_FreeSurface(s);

    // With anchor and pivot at (0, 0), "pos" is the element's lower-left corner on the screen.
    // "Native" starts at 1 × 1, so a size of 40 × 20 afterwards can only come from SetNativeSize.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [
        {"name": "Native", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [100, 100], "size": [1, 1]},
         "components": [{"type": "Image", "sprite": "sprites/flag.png"}]},
        {"name": "Kept", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [300, 100], "size": [200, 200]},
         "components": [{"type": "Image", "sprite": "sprites/flag.png", "preserveAspect": true}]}]}]})"));
    auto* canvas = SceneManager::ActiveScene()->FindRoot("Canvas");
    auto* native = canvas->Find("Native")->GetComponent<Image>();
    native->SetNativeSize();
    EXPECT_EQ(native->rectTransform()->sizeDelta, Vector2(40, 20));

    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    // On black, a spot the pictures don't reach reads 0 in the channels checked below.
    renderer->SetClearColor({0, 0, 0, 1});
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    auto px = renderer->ReadPixels();
    auto at = [&](int x, int y) { return PixelAt(px, 1280, 720, x, y); };
    EXPECT_EQ(at(105, 110).g, 255);
    EXPECT_EQ(at(135, 110).r, 255);
    EXPECT_EQ(at(145, 110).r, 0) << "nothing beyond the native width";
    // Kept aspect: 200 × 100 centred in the 200 × 200 box, so rows 100..150 stay empty.
    EXPECT_EQ(at(350, 200).g, 255);
    // The box would allow 200 / 40 = 5 times the width but 200 / 20 = 10 times the height; the
    // smaller factor keeps the whole picture inside. It fills x 300 to 500 and y 150 to 250, so
    // 120 and 280 fall in the empty bands.
    EXPECT_EQ(at(450, 200).r, 255);
    EXPECT_EQ(at(350, 120).g, 0);
    EXPECT_EQ(at(350, 280).g, 0);
    Content::SetRoot(originalRoot);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

// Finds where the text landed by averaging the positions of its dark pixels, then compares that
// centre with the one expected for each alignment.
TEST_F(RenderTest, AlignmentPlacesTheTextInsideItsRectangle) {
    GameObject* canvas = MakeCanvas();
    // A 200 × 100 box with its lower-left corner at (100, 100).
    auto* label = MakeElement("L", canvas, {100, 100}, {200, 100}, {0, 0}, {0, 0})->AddComponent<Label>();
    // This character is a nearly symmetrical square, so the average of its ink lies close to the
    // middle of the glyph.
    label->text = "口";
    label->fontSize = 30;
    label->color = Color::Black();
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    renderer->SetClearColor({1, 1, 1, 1});
    UiRenderer::SetCurrent(renderer.get());
    struct Case {
        TextAnchor anchor;
        float cx, cy; // expected centre of the ink, roughly
    };
    // The glyph is about 30 wide, so its centre lies some 15 in from the side it is aligned to:
    // 100 + 15 = 115 on the left and 300 - 15 = 285 on the right.
    const Case cases[] = {{TextAnchor::UpperLeft, 115, 180},
                          {TextAnchor::MiddleCenter, 200, 150},
                          {TextAnchor::LowerRight, 285, 120}};
    for (const Case& c : cases) {
        label->alignment = c.anchor;
        Frames(1);
        auto px = renderer->ReadPixels();
        float sx = 0, sy = 0;
        int n = 0;
        // The search reaches 20 pixels past the box on every side, so text that spills over the
        // edge still counts and shifts the average.
        for (int y = 80; y < 220; ++y)
            for (int x = 80; x < 320; ++x)
                if (PixelAt(px, 1280, 720, x, y).r < 128)
                    sx += static_cast<float>(x), sy += static_cast<float>(y), ++n;
        // Must come before the divisions: with no ink, n would be 0 and the averages meaningless.
        ASSERT_GT(n, 20);
        EXPECT_NEAR(sx / static_cast<float>(n), c.cx, 8) << static_cast<int>(c.anchor);
        EXPECT_NEAR(sy / static_cast<float>(n), c.cy, 10) << static_cast<int>(c.anchor);
    }
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

TEST_F(RenderTest, RotationClippingAndGroupOpacityInTheFrame) {
    GameObject* canvas = MakeCanvas();
    // A 100 × 20 bar turned upright about its centre at (340, 360).
    auto* bar = MakeImage("Bar", canvas, {-300, 0}, {100, 20}, {1, 0, 0, 1});
    // Turned, the bar covers x 330 to 350 and y 310 to 410. Unturned it would reach x 390, so the
    // probe at (380, 360) tells the two apart.
    bar->rectTransform()->localRotation = 90;
    // A 300 × 300 square inside a 100 × 100 mask centred at (640, 360).
    GameObject* view = MakeElement("View", canvas, {0, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    // Without the mask the square would span x 490 to 790; clipped it ends at 590 and 690. The
    // probes at x 685 and x 700 lie on either side of that right edge.
    MakeImage("Big", view, {0, 0}, {300, 300}, {0, 1, 0, 1});
    // A half-transparent group over white-on-black at (940, 360).
    GameObject* panel = MakeElement("Panel", canvas, {300, 0}, {100, 100});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // The image itself is opaque, so the halving can come only from the group: 255 × 0.5 = 127.5
    // over black.
    MakeImage("Half", panel, {0, 0}, {100, 100}, {0, 0, 1, 1});

    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    renderer->SetClearColor({0, 0, 0, 1});
    UiRenderer::SetCurrent(renderer.get());
    Frames(1);
    auto px = renderer->ReadPixels();
    auto at = [&](int x, int y) { return PixelAt(px, 1280, 720, x, y); };
    EXPECT_EQ(at(340, 360 + 40).r, 255) << "upright: the bar reaches 50 above its centre";
    EXPECT_EQ(at(340 + 40, 360).r, 0) << "and no longer 50 to the side";
    EXPECT_EQ(at(640 + 45, 360).g, 255);
    EXPECT_EQ(at(640 + 60, 360).g, 0) << "clipped by the mask";
    EXPECT_EQ(at(640, 360 - 60).g, 0);
    EXPECT_NEAR(at(940, 360).b, 128, 2) << "half the group's opacity over black";
}

// A mirrored picture (a speaker facing the other way) is drawn mirrored, never upside down.
TEST_F(RenderTest, ANegativeScaleMirrorsThePictureAlongItsOwnAxis) {
    // 2 × 2 picture, top row red | green, bottom row blue | white.
    auto rgba = [](uint8_t r, uint8_t g, uint8_t b) {
        uint32_t p;
        uint8_t v[4] = {r, g, b, 255};
        std::memcpy(&p, v, 4);
        return p;
    };
    // Pixels run row by row from the top, the opposite of the screen's upward y used by the
    // probes.
    const std::vector<uint32_t> quad = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255),
                                        rgba(255, 255, 255)};
    struct Row {
        const char* name;
        Vector3 scale;
        Color topLeft, topRight, bottomLeft;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    // Three corners are enough to tell the flips from each other and from a half turn, which would
    // bring white to the top left.
    const Row rows[] = {{"as drawn", {1, 1, 1}, red, green, blue},
                        {"mirrored left to right", {-1, 1, 1}, green, red, white},
                        {"mirrored top to bottom", {1, -1, 1}, blue, white, red}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        GameObject* canvas = MakeCanvas();
        Image* image = MakeImage("Quad", canvas, {0, 0}, {200, 200});
        image->sprite = Sprite::FromPixels("quad", 2, 2, quad);
        // The flip is about the picture's centre, so it stays within x 540 to 740 and y 260 to
        // 460, and the same probe points serve every row.
        image->rectTransform()->localScale = row.scale;
        auto renderer = UiRenderer::CreateSoftware(1280, 720);
        UiRenderer::SetCurrent(renderer.get());
        Frames(1);
        UiRenderer::SetCurrent(nullptr);
        auto px = renderer->ReadPixels();
        auto colourAt = [&](int x, int y) {
            auto p = PixelAt(px, 1280, 720, x, y);
            // Filtering blurs the edges a little: each channel reads as on or off.
            return Color{p.r > 127 ? 1.0f : 0.0f, p.g > 127 ? 1.0f : 0.0f, p.b > 127 ? 1.0f : 0.0f, 1};
        };
        // Offsets of 50 hit the middle of each 100 × 100 quadrant, as far as possible from the
        // blurred seams between the four colours.
        EXPECT_EQ(colourAt(640 - 50, 360 + 50), row.topLeft);
        EXPECT_EQ(colourAt(640 + 50, 360 + 50), row.topRight);
        EXPECT_EQ(colourAt(640 - 50, 360 - 50), row.bottomLeft);
    }
}

} // namespace
} // namespace uitest
