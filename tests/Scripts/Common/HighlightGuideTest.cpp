// The spotlight guide: the hole over a target on a scaled canvas and its rounded-corner hit test,
// the overlay that lets presses through only there, the fade and the zoom, Dismiss, a Show during
// a fade-out, and a guide that is set up while it has never been active.
#include "Common/HighlightGuide.h"
#include "Common/UIGuideOverlay.h"

#include "engine/core/Json.h"
#include "engine/ui/Button.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

// Two canvases at scale 2 (640 × 360 units on the 1280 × 720 screen): the scene's, with a
// 200 × 80 target in the middle and another button to its left, and the guide's above it.
std::string GuideScene(bool guideActive, const std::string& overlayExtra = "") {
    return R"({"name": "Guide", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "scaleFactor": 2}], "children": [
            {"name": "Target", "rect": {"size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Other", "rect": {"pos": [-250, 0], "size": [80, 80]},
             "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "GuideCanvas", "components": [{"type": "Canvas", "sortingOrder": 50, "scaleFactor": 2}], "children": [
            {"name": "HighlightGuide", "active": )" +
           std::string(guideActive ? "true" : "false") + R"(, "rect": {"stretch": true},
             "components": [{"type": "HighlightGuide"}], "children": [
                {"name": "HighlightOverlay", "active": false, "rect": {"pos": [30, 30], "size": [10, 10]},
                 "components": [{"type": "UIGuideOverlay", "color": [0, 0, 0, 0.7])" +
           overlayExtra + R"(}]},
                {"name": "GuideText", "active": false, "rect": {"size": [300, 40]},
                 "components": [{"type": "Label", "text": "点这里 Tap here", "raycastTarget": false}]}]}]}]})";
}

class HighlightGuideTest : public testsupport::GameSceneTest {
protected:
    void Load(bool guideActive = true, const std::string& overlayExtra = "") {
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(GuideScene(guideActive, overlayExtra)));
        Frames(1);
        guide = Find("GuideCanvas/HighlightGuide")->GetComponent<HighlightGuide>();
        target = Find("Canvas/Target")->GetComponent<RectTransform>();
        Find("Canvas/Target")->GetComponent<Button>()->onClick.AddListener([this] { ++targetClicks; });
        Find("Canvas/Other")->GetComponent<Button>()->onClick.AddListener([this] { ++otherClicks; });
    }
    Material* HoleMaterial() const { return guide->Overlay()->material.get(); }

    HighlightGuide* guide = nullptr;
    RectTransform* target = nullptr;
    int targetClicks = 0, otherClicks = 0;
};

// A point given relative to the hole's centre in canvas units, as a screen point (scale 2).
Vector2 Screen(Vector2 unitsFromCentre) {
    return {640 + 2 * unitsFromCentre.x, 360 + 2 * unitsFromCentre.y};
}

TEST_F(HighlightGuideTest, TheHoleOnAScaledCanvasAndItsRoundedCorners) {
    Load();
    guide->SetTarget(target, 8, 8); // 400 × 160 screen pixels at scale 2
    EXPECT_FLOAT_EQ(guide->TargetHoleSize().x, 216);
    EXPECT_FLOAT_EQ(guide->TargetHoleSize().y, 96);
    EXPECT_FLOAT_EQ(guide->CurrentRadius(), 30);
    EXPECT_FLOAT_EQ(guide->HoleCenter().x, 0);
    EXPECT_FLOAT_EQ(guide->HoleCenter().y, 0);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},       // the centre
        {{107, 0}, true},     // just inside the right edge
        {{108, 0}, false},    // on it: the comparison is strict
        {{-107.5f, 0}, true}, // the left edge, mirrored
        {{0, 47.5f}, true},   // just inside the top edge
        {{0, -48}, false},    // on the bottom edge
        {{107, 47}, false},   // in the corner's rounding
        {{90, 30}, true},     // inside the rounded corner's arc
        {{-100, -40}, false}, // the opposite corner's rounding
        {{300, 0}, false},    // far outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(guide->IsPointInHole(Screen(c.point)), c.inside);
    }
    // The shader gets the same hole.
    Material* m = HoleMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->name(), "UI/UIGuideHole");
    EXPECT_FLOAT_EQ(m->GetFloat("_HoleWidth"), 216);
    EXPECT_FLOAT_EQ(m->GetFloat("_HoleHeight"), 96);
    EXPECT_FLOAT_EQ(m->GetFloat("_HoleRadius"), 30);
    EXPECT_FLOAT_EQ(m->GetFloat("_Feather"), 3);
}

TEST_F(HighlightGuideTest, WhileShownOnlyPressesInTheHoleReachTheScene) {
    Load();
    guide->SetTarget(target, 8, 8);
    guide->Show(0);
    EXPECT_TRUE(guide->IsValid());
    Tap(Screen({0, 0}));
    EXPECT_EQ(targetClicks, 1);
    Tap(Screen({-250, 0})); // the other button, under the dark overlay
    EXPECT_EQ(otherClicks, 0);
    guide->Hide(0);
    Tap(Screen({-250, 0}));
    EXPECT_EQ(otherClicks, 1) << "a hidden guide takes nothing";
}

TEST_F(HighlightGuideTest, AZeroHoleContainsNothingAndTheOverlayTakesEveryPress) {
    Load();
    guide->SetHole(0, 0, 0, 0);
    guide->Show(0);
    EXPECT_FALSE(guide->HasHole());
    EXPECT_FALSE(guide->IsValid());
    EXPECT_FALSE(guide->IsPointInHole(Screen({0, 0})));
    Tap(Screen({0, 0}));
    Tap(Screen({-250, 0}));
    EXPECT_EQ(targetClicks + otherClicks, 0);
    // A target without any size gives the same.
    RectTransform* flat = Find("Canvas/Other")->GetComponent<RectTransform>();
    flat->sizeDelta = {0, 0};
    guide->SetTarget(flat, 0, 0);
    EXPECT_FALSE(guide->IsValid());
}

TEST_F(HighlightGuideTest, ShowFadesInWhileTheHoleZoomsOntoTheTarget) {
    Load();
    guide->SetTarget(target, 8, 8);
    auto* group = guide->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    guide->Show(0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(HoleMaterial()->GetFloat("_HoleWidth"), 432) << "the zoom starts at twice the size";
    // The hit test follows the target hole from the start.
    EXPECT_TRUE(guide->IsPointInHole(Screen({107, 0})));
    EXPECT_FALSE(guide->IsPointInHole(Screen({150, 0})));
    Frames(1, 0.0f); // tweens start in the frame after the one that made them
    Frames(1, 0.2f);
    const float width = HoleMaterial()->GetFloat("_HoleWidth");
    // OutCubic at t = 0.5: 0.875 of the way from 432 to 216.
    EXPECT_NEAR(width, 432 - 0.875f * 216, 0.5f);
    EXPECT_GT(group->alpha, 0.5f);
    EXPECT_LT(group->alpha, 1);
    Frames(1, 0.2f);
    EXPECT_FLOAT_EQ(HoleMaterial()->GetFloat("_HoleWidth"), 216);
    EXPECT_FLOAT_EQ(HoleMaterial()->GetFloat("_HoleHeight"), 96);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(HighlightGuideTest, ShowWithoutDurationOrZoomIsAtOnceAndKeepsTheHole) {
    Load();
    guide->SetHole(10, 20, 100, 50);
    HoleMaterial()->SetFloat("_HoleWidth", 77); // as last applied by someone else
    // A guide without zoom: the hole stays as it was.
    Json j = Json::parse(R"({"_zoomDuration": 0})");
    ReadContext cx("guide", ReadContext::Mode::Collect);
    ReadFields(FieldsOf<HighlightGuide>(), j, guide, cx);
    guide->Show(0);
    EXPECT_FLOAT_EQ(guide->GetComponent<CanvasGroup>()->alpha, 1);
    Frames(3);
    EXPECT_FLOAT_EQ(HoleMaterial()->GetFloat("_HoleWidth"), 77);
}

TEST_F(HighlightGuideTest, DismissCallsBackFirstThenFadesOutAndDeactivates) {
    Load();
    guide->SetTarget(target, 8, 8);
    guide->Show(0);
    Frames(1);
    float alphaAtCallback = -1;
    bool activeAtCallback = false;
    guide->SetDismissCallback([&] {
        alphaAtCallback = guide->GetComponent<CanvasGroup>()->alpha;
        activeAtCallback = guide->gameObject().activeSelf();
    });
    guide->Dismiss();
    EXPECT_FLOAT_EQ(alphaAtCallback, 1);
    EXPECT_TRUE(activeAtCallback);
    EXPECT_FALSE(guide->IsValid());
    // While it fades out the overlay takes every press, the hole's too.
    Tap(Screen({0, 0}));
    EXPECT_EQ(targetClicks, 0);
    Frames(1, 0.25f);
    EXPECT_TRUE(guide->gameObject().activeSelf());
    Frames(1, 0.06f);
    EXPECT_FALSE(guide->gameObject().activeSelf());
}

TEST_F(HighlightGuideTest, ShowDuringAFadeOutStopsItAndTheGuideStaysUp) {
    Load();
    guide->SetTarget(target, 8, 8);
    guide->Show(0);
    guide->Hide(0.3f);
    Frames(1, 0.0f);
    Frames(1, 0.1f);
    guide->Show(0);
    Frames(5, 0.1f);
    EXPECT_TRUE(guide->gameObject().activeSelf());
    EXPECT_TRUE(guide->IsValid());
    EXPECT_FLOAT_EQ(guide->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(HighlightGuideTest, AGuideThatWasNeverActiveIsSetUpByItsFirstUse) {
    Load(false);
    ASSERT_FALSE(guide->gameObject().activeSelf());
    guide->SetTarget(target, 8, 8);
    EXPECT_FLOAT_EQ(guide->TargetHoleSize().x, 216);
    ASSERT_NE(guide->Overlay(), nullptr);
    EXPECT_EQ(guide->Overlay()->gameObject().name(), "HighlightOverlay");
    guide->AlignTextBelowTarget(target, 8);
    // Centred above the target's top edge (y = 40): 8 clear of it plus half the label's 40.
    auto* label = Find("GuideCanvas/HighlightGuide/GuideText")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(label->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(label->anchoredPosition.y, 40 + 8 + 20);
    guide->Show(0.3f);
    EXPECT_TRUE(guide->gameObject().activeSelf());
    EXPECT_TRUE(Find("GuideCanvas/HighlightGuide/GuideText")->activeSelf());
    // Stretched over its parent.
    auto* overlayRt = guide->Overlay()->rectTransform();
    EXPECT_EQ(overlayRt->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(overlayRt->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(overlayRt->anchoredPosition, (Vector2{0, 0}));
    Frames(1, 0.0f);
    Frames(1, 0.5f);
    Tap(Screen({0, 0}));
    Tap(Screen({-250, 0}));
    EXPECT_EQ(targetClicks, 1);
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(HighlightGuideTest, AnOverlayWithAMaterialGetsACopyAndTheOriginalStaysUntouched) {
    auto original = std::make_shared<Material>(Shader::Find("UI/UIGuideHole"));
    original->SetFloat("_HoleWidth", 5);
    Load();
    guide->Overlay()->material = original;
    // Assigned before creation in real scenes; here the guide makes its copy when next needed.
    guide->SetTarget(target, 8, 8);
    EXPECT_NE(HoleMaterial(), original.get());
    EXPECT_FLOAT_EQ(original->GetFloat("_HoleWidth"), 5);
    EXPECT_FLOAT_EQ(HoleMaterial()->GetFloat("_HoleWidth"), 216);
}

} // namespace
