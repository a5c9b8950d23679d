// A showing modal panel lies over everything of its canvas, popups with their own sort order
// included, over a backdrop that dims the whole screen and ends every hit list; what stays
// reachable lies above it, and canvases sorted higher stay higher.
#include "engine/ui/Modal.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTest.h"

#include <cmath>
#include <string>

namespace uitest {
namespace {

class ModalTest : public UiTest {
protected:
    // Main canvas (order 0): blue "Content" in the middle with a green "Popup" (a nested canvas
    // at order 5) reaching to its right, the white modal "Panel" on the left holding an "Inner"
    // nested canvas (order 2), and the yellow "Home" (always reachable) at the top left, made
    // before the panel so that tree order alone would put it beneath. A root canvas "Overlay"
    // (order 10) holds a magenta square at the bottom right.
    void SetUp() override {
        UiTest::SetUp();
        GameObject* main = MakeCanvas("Main", 0);
        home = &MakeImage("Home", main, {-560, 300}, {80, 80}, {1, 1, 0, 1})->gameObject();
        home->AddComponent<AlwaysReachable>();
        GameObject* content = &MakeImage("Content", main, {0, 0}, {400, 400}, {0, 0, 1, 1})->gameObject();
        GameObject* popup = &MakeImage("Popup", content, {250, 0}, {200, 200}, {0, 1, 0, 1})->gameObject();
        auto* popupCanvas = popup->AddComponent<Canvas>();
        popupCanvas->overrideSorting = true;
        popupCanvas->sortingOrder = 5;
        panel = &MakeImage("Panel", main, {-300, 0}, {300, 200}, Color::White())->gameObject();
        modal = panel->AddComponent<Modal>();
        GameObject* inner = &MakeImage("Inner", panel, {0, 0}, {60, 60}, {1, 0, 0, 1})->gameObject();
        auto* innerCanvas = inner->AddComponent<Canvas>();
        innerCanvas->overrideSorting = true;
        innerCanvas->sortingOrder = 2;
        GameObject* overlay = MakeCanvas("Overlay", 10);
        MakeImage("Square", overlay, {560, -300}, {80, 80}, {1, 0, 1, 1});
        Frames(1);
    }
    static std::string TopHit(Vector2 p) {
        auto hits = EventSystem::RaycastAll(p);
        return hits.empty() ? "" : hits[0].gameObject->name();
    }
    static Pixel DrawnAt(Vector2 p) {
        auto renderer = UiRenderer::CreateSoftware(1280, 720);
        UiRenderer::SetCurrent(renderer.get());
        Frames(1);
        UiRenderer::SetCurrent(nullptr);
        return PixelAt(renderer->ReadPixels(), 1280, 720, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // A colour channel (0..1) under the backdrop, as the renderer blends it.
    static int Dimmed(float channel, float backdrop) {
        const float a = Modal::BACKDROP_COLOR.a;
        return static_cast<int>(std::lround((channel * (1 - a) + backdrop * a) * 255));
    }
    static void ExpectNear(Pixel got, int r, int g, int b) {
        EXPECT_NEAR(got.r, r, 2);
        EXPECT_NEAR(got.g, g, 2);
        EXPECT_NEAR(got.b, b, 2);
    }

    GameObject* home = nullptr;
    GameObject* panel = nullptr;
    Modal* modal = nullptr;
};

// Screen points (y up): the popup alone, the panel, the inner canvas, home, the overlay, and
// a corner with nothing of the scene.
const Vector2 OVER_POPUP{890, 360}, OVER_PANEL{260, 320}, OVER_INNER{340, 360}, OVER_HOME{80, 660},
    OVER_OVERLAY{1200, 60}, EMPTY{1200, 660};

TEST_F(ModalTest, TheShowingPanelLiesOverItsCanvasAndTakesEveryTapBelowIt) {
    struct Case {
        Vector2 at;
        const char* shown;  // the top hit while the panel shows
        const char* hidden; // and once it is hidden
    };
    const Case cases[] = {
        {OVER_POPUP, Modal::BACKDROP_NAME, "Popup"},
        {OVER_PANEL, "Panel", ""},
        {OVER_INNER, "Inner", ""},
        {OVER_HOME, "Home", "Home"},
        {OVER_OVERLAY, "Square", "Square"},
        {EMPTY, Modal::BACKDROP_NAME, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        EXPECT_EQ(TopHit(c.at), c.shown);
        panel->SetActive(false);
        EXPECT_EQ(TopHit(c.at), c.hidden);
        panel->SetActive(true);
    }
    // Nothing beneath the backdrop counts as under the pointer (a popup's press-outside test
    // sees only the panel's side of it).
    EXPECT_EQ(EventSystem::RaycastAll(OVER_POPUP).size(), 1u);
    EXPECT_EQ(EventSystem::RaycastAll(OVER_INNER).size(), 3u); // inner, panel, backdrop
}

TEST_F(ModalTest, TheBackdropDimsTheWholeScreenButWhatLiesAboveIt) {
    const Color dim = Modal::BACKDROP_COLOR;
    ExpectNear(DrawnAt(OVER_POPUP), Dimmed(0, dim.r), Dimmed(1, dim.g), Dimmed(0, dim.b));
    ExpectNear(DrawnAt(OVER_PANEL), 255, 255, 255);
    ExpectNear(DrawnAt(OVER_INNER), 255, 0, 0);
    ExpectNear(DrawnAt(OVER_HOME), 255, 255, 0);
    ExpectNear(DrawnAt(OVER_OVERLAY), 255, 0, 255);

    // A fading panel fades its backdrop with it.
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0;
    ExpectNear(DrawnAt(OVER_POPUP), 0, 255, 0);
    group->alpha = 1;
    panel->SetActive(false);
    ExpectNear(DrawnAt(OVER_POPUP), 0, 255, 0);
}

TEST_F(ModalTest, WithoutItsModalThePanelIsAnOrdinaryElementAgain) {
    GameObject::Destroy(modal);
    Frames(2);
    EXPECT_EQ(panel->Find(Modal::BACKDROP_NAME), nullptr);
    EXPECT_EQ(TopHit(OVER_POPUP), "Popup");
    EXPECT_EQ(TopHit(EMPTY), "");
    EXPECT_EQ(TopHit(OVER_PANEL), "Panel");
}

} // namespace
} // namespace uitest
