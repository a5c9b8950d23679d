/*
 * Follows taps from queued input through hit testing to button listeners. Tests build canvases
 * around the screen centre (640, 360), then either ask EventSystem::RaycastAll what lies under a
 * point or queue presses and releases and run frames, which is when input takes effect and clicks
 * are sent. The topmost hit decides who gets a tap, so sorting order, sibling order, groups, masks
 * and custom hit tests are checked through both the hit list and click counts. Listeners come from
 * code or from scene JSON, and the two kinds behave differently on removal.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GuideHole.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

// An image whose hit test lets taps through a rounded hole (as a guide overlay does).
class HoleImage : public Image {
public:
    // In the overlay's local units. half is half the hole's size, so {108, 48} is a hole of 216 ×
    // 96.
    Vector2 center{0, 0}, half{108, 48};
    float radius = 30;
    // The screen point is first brought into the rectangle's local space, where center and half
    // are given. The result is inverted: a point inside the hole is not a valid hit, so the
    // raycast goes on to what lies beneath.
    bool IsRaycastLocationValid(Vector2 screen, const Camera* cam) const override {
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screen, cam, local);
        return !GuideHole::Contains(local, center, half, radius);
    }
};

// Records presses seen in Update, to show they come before the click of the same frame.
class PressProbe : public Component {
public:
    // Not owned. While it is null, presses are not recorded.
    std::vector<std::string>* log = nullptr;
    void Update() override {
        Vector2 p;
        if (Input::TryGetPressPosition(p) && log) log->push_back("update-press");
    }
};

class ClickTest : public UiTest {
protected:
    // The image is added first because it gives the button an area that taps can hit.
    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        MakeImage(name, parent, pos, size);
        GameObject* go = parent->Find(name);
        return go->AddComponent<Button>();
    }
    // Shared by the probe and a click listener, so that one list shows their order.
    std::vector<std::string> log;
};

TEST_F(ClickTest, RaycastAllListsEveryElementTopmostFirst) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    MakeImage("Back", low, {0, 0}, {400, 400});
    MakeImage("Front", low, {0, 0}, {100, 100});
    MakeImage("Popup", high, {50, 0}, {200, 200});
    auto* noTaps = MakeImage("Decoration", high, {0, 0}, {300, 300});
    noTaps->raycastTarget = false;
    MakeImage("Elsewhere", high, {500, 300}, {10, 10});

    auto names = [](const std::vector<RaycastResult>& hits) {
        std::vector<std::string> n;
        for (auto& h : hits)
            n.push_back(h.gameObject->name());
        return n;
    };
    // The higher canvas comes first, then the later sibling within a canvas. Decoration covers
    // this point too (it reaches 150 to either side) but is left out because it is no raycast
    // target.
    EXPECT_EQ(names(EventSystem::RaycastAll({640, 360})),
              (std::vector<std::string>{"Popup", "Front", "Back"}));
    // At 120 left of centre, Popup (from -50 to 150) and Front (from -50 to 50) are missed, while
    // Back reaches to -200.
    EXPECT_EQ(names(EventSystem::RaycastAll({640 - 120, 360})), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(EventSystem::RaycastAll({10, 10}).empty());

    // The next raycast must use the new order at once, with no frame run in between.
    high->GetComponent<Canvas>()->sortingOrder = -1; // now below "Low"
    EXPECT_EQ(names(EventSystem::RaycastAll({640, 360})),
              (std::vector<std::string>{"Front", "Back", "Popup"}));
    low->Find("Front")->SetActive(false);
    EXPECT_EQ(names(EventSystem::RaycastAll({640, 360})), (std::vector<std::string>{"Back", "Popup"}));
}

TEST_F(ClickTest, CustomHitTestLetsTapsThroughTheHole) {
    // The hole of a guide: 216 × 96 with radius 30 around the overlay's centre.
    GameObject* canvas = MakeCanvas("Canvas", 0);
    MakeImage("Target", canvas, {0, 0}, {200, 80});
    GameObject* guide = MakeCanvas("Guide", 1);
    GameObject* ov = GameObject::Create("Overlay", guide);
    ov->AddComponent<RectTransform>()->Stretch();
    ov->AddComponent(std::make_unique<HoleImage>());
    struct Case {
        Vector2 offset;
        const char* top;
    };
    // Offsets from the screen centre. The target ends at 100 × 40 and the hole at 108 × 48, so
    // (107, 0) is in the hole but beside the target, and (108, 0) is on the hole's edge, which
    // counts as overlay. For (107, 47) the corner's circle is centred at (78, 18): the point is 29
    // off on both axes, about 41 away and beyond the radius of 30. For (90, 30) the distance is
    // about 17, so it is inside.
    const Case cases[] = {{{0, 0}, "Target"},     {{90, 30}, "Target"},  {{-99, 0}, "Target"},
                          {{107, 0}, nullptr},    {{108, 0}, "Overlay"}, {{107, 47}, "Overlay"},
                          {{300, 200}, "Overlay"}};
    for (auto& c : cases) {
        auto hits = EventSystem::RaycastAll(Vector2(640, 360) + c.offset);
        if (!c.top) { // in the hole's padding, beside the target: nothing takes the tap
            EXPECT_TRUE(hits.empty()) << c.offset.x << "," << c.offset.y;
            continue;
        }
        ASSERT_FALSE(hits.empty()) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(hits[0].gameObject->name(), c.top) << c.offset.x << "," << c.offset.y;
    }
    // The curve of the corner: (107, 0) lies in the straight edge, (107, 47) in the rounded corner.
    EXPECT_TRUE(GuideHole::Contains({107, 0}, {0, 0}, {108, 48}, 30));
    EXPECT_FALSE(GuideHole::Contains({108, 0}, {0, 0}, {108, 48}, 30));
    EXPECT_FALSE(GuideHole::Contains({107, 47}, {0, 0}, {108, 48}, 30));
    EXPECT_TRUE(GuideHole::Contains({90, 30}, {0, 0}, {108, 48}, 30));
    // The radius must not give an empty hole an area of its own, even at its very centre.
    EXPECT_FALSE(GuideHole::Contains({0, 0}, {0, 0}, {0, 0}, 30)) << "a hole of zero size holds nothing";
}

TEST_F(ClickTest, ClickGoesToTheTopmostElementAndUpToItsButton) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Button", canvas, {0, 0}, {200, 100});
    // The icon has no button, so a tap on it has to climb to the parent. It reaches 20 from the
    // centre, which is why the tap at +90 hits the button's own image instead.
    MakeImage("Icon", &button->gameObject(), {0, 0}, {40, 40});
    Button* other = MakeButton("Other", canvas, {400, 0}, {100, 100});
    int clicks = 0, otherClicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    other->onClick.AddListener([&] { ++otherClicks; });

    Tap({640, 360}); // on the icon inside the button
    EXPECT_EQ(clicks, 1);
    Tap({640 + 90, 360}); // on the button's own image
    EXPECT_EQ(clicks, 2);
    Tap({10, 10}); // on nothing
    EXPECT_EQ(clicks, 2);

    // Press on one button, release on the other: no click anywhere.
    Input::QueueMouseButton(MouseButton::Left, true, {640, 360});
    // A frame between the two events makes the button see the press before the release arrives
    // over Other, whose centre is at 640 + 400.
    Frames(1);
    Input::QueueMouseButton(MouseButton::Left, false, {1040, 360});
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(otherClicks, 0);

    // The right button presses but never clicks; a primary touch clicks.
    Input::QueueMouseButton(MouseButton::Right, true, {640, 360});
    Input::QueueMouseButton(MouseButton::Right, false, {640, 360});
    Frames(1);
    EXPECT_EQ(clicks, 2);
    // Press and release are queued for the same frame and must still make a click.
    Input::QueuePrimaryTouch(true, {640, 360});
    Input::QueuePrimaryTouch(false, {640, 360});
    Frames(1);
    EXPECT_EQ(clicks, 3);

    button->interactable = false;
    Tap({640, 360});
    EXPECT_EQ(clicks, 3) << "a non-interactable button swallows the tap";
}

TEST_F(ClickTest, SceneListenersSurviveRemovingRunTimeListeners) {
    static int hidden = 0;
    struct Panel : Component {
        void Hide() { ++hidden; }
    };
    // Static, so the names are registered once per process even if the test is repeated; hidden is
    // set back to 0 for the same reason. It is static because a local struct's method can't use an
    // ordinary local variable.
    static const bool registered = RegisterComponent<Panel>("ClickTestPanel") &&
                                   RegisterPersistentMethod<Panel>("ClickTestPanel.Hide", &Panel::Hide);
    ASSERT_TRUE(registered);
    hidden = 0;
    // Targets are paths from the root object. Flag starts inactive, so finding it active after the
    // tap shows that the second call ran with its text argument "true" turned into a bool.
    const char* scene =
        R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "components": [ { "type": "ClickTestPanel" } ] },
        { "name": "Flag", "active": false },
        { "name": "Button", "rect": { "size": [200, 100] }, "components": [
            { "type": "Image" },
            { "type": "Button", "onClick": [ { "target": "Canvas/Panel", "method": "ClickTestPanel.Hide" },
                                             { "target": "Canvas/Flag", "method": "GameObject.SetActive",
                                               "argument": "true" } ] } ] } ] } ] })";
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
    auto* canvas = SceneManager::ActiveScene()->FindRoot("Canvas");
    auto* button = canvas->Find("Button")->GetComponent<Button>();
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("runtime"); });
    Tap({640, 360});
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(canvas->Find("Flag")->activeSelf());
    EXPECT_EQ(order.size(), 1u);

    // Drops the listener added by code, so order stays at 1 on the next tap, while both calls from
    // the scene remain.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 2u);
    Tap({640, 360});
    EXPECT_EQ(hidden, 2) << "the scene's listener stays";
    EXPECT_EQ(order.size(), 1u);

    // An unknown method is reported while the scene is read, not when the button is clicked.
    ReadContext cx("bad", ReadContext::Mode::Collect);
    SceneReader::ReadScene(R"({"objects": [{"name": "B", "components": [{"type": "Button",
        "onClick": [{"target": "B", "method": "Nobody.Nothing"}]}]}]})",
                           "S", cx);
    ASSERT_EQ(cx.Problems().size(), 1u);
    EXPECT_NE(cx.Problems()[0].find("unknown method 'Nobody.Nothing'"), std::string::npos);
}

TEST_F(ClickTest, HandlerMayDestroyItsOwnButton) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Button", canvas, {0, 0}, {200, 100});
    Ref<Button> ref(button);
    int after = 0;
    // The button goes away while its own event is being sent, yet the second listener must still
    // run, so sending must not depend on the button staying alive. The second tap finds nothing to
    // hit, and after stays at 1.
    button->onClick.AddListener([&] { GameObject::Destroy(&ref->gameObject()); });
    button->onClick.AddListener([&] { ++after; }); // not bound to the button: still runs
    Tap({640, 360});
    EXPECT_FALSE(ref);
    EXPECT_EQ(after, 1);
    Tap({640, 360});
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(EventSystem::RaycastAll({640, 360}).empty());
}

TEST_F(ClickTest, GroupOpacityBlocksTapsAndInteraction) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("Panel", canvas, {0, 0}, {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    // Created after the panel, Back would lie on top of it and take the taps; as first sibling it
    // is beneath.
    MakeImage("Back", canvas, {0, 0}, {600, 600})->gameObject().SetAsFirstSibling();
    Button* button = MakeButton("Button", panel, {0, 0}, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    group->blocksRaycasts = false;
    auto hits = EventSystem::RaycastAll({640, 360});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Back") << "taps fall through to what lies beneath";
    Tap({640, 360});
    EXPECT_EQ(clicks, 0);

    // Taps now reach the button again, but the group makes it non-interactable, so it stays silent
    // for a different reason than before.
    group->blocksRaycasts = true;
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Tap({640, 360});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    group->alpha = 0; // invisible still takes taps
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);

    auto* inner = button->gameObject().AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    // Alphas multiply up the tree: 0.5 × 0.5 = 0.25. Ignoring parent groups leaves the button's
    // own 0.5.
    group->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button->gameObject()), 0.25f);
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button->gameObject()), 0.5f);
}

TEST_F(ClickTest, PressesReachUpdateBeforeTheClickAndMaskClipsTaps) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Button", canvas, {0, 0}, {200, 100});
    canvas->AddComponent<PressProbe>()->log = &log;
    button->onClick.AddListener([&] { log.push_back("click"); });
    Tap({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"update-press", "click"}));

    // Press position: the mouse (left or right) before the touch; the middle button never.
    Input::SetTouchPresent(true);
    Input::QueuePrimaryTouch(true, {5, 6});
    // Queued after the touch and still preferred, so the kind of device decides, not the order of
    // events.
    Input::QueueMouseButton(MouseButton::Right, true, {7, 8});
    Frames(1);
    Vector2 p;
    ASSERT_TRUE(Input::TryGetPressPosition(p));
    EXPECT_EQ(p, Vector2(7, 8));
    // No release was queued, so the right button is still held. Without a new press the call
    // returns false and sets p to zero.
    Frames(1);
    EXPECT_FALSE(Input::TryGetPressPosition(p)) << "a held button is not a new press";
    EXPECT_EQ(p, Vector2(0, 0));
    Input::QueueMouseButton(MouseButton::Middle, true, {9, 9});
    Frames(1);
    EXPECT_FALSE(Input::TryGetPressPosition(p));
    // The press position holds for the frame of the press; later moves show in the next frame.
    Input::QueueMouseButton(MouseButton::Left, true, {100, 100});
    Input::QueueMouseMove({150, 150});
    Frames(1);
    ASSERT_TRUE(Input::TryGetPressPosition(p));
    EXPECT_EQ(p, Vector2(100, 100));
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), Vector2(150, 150));
    // Ends the left press so it is no longer held during the mask checks.
    Input::QueueMouseButton(MouseButton::Left, false, {150, 150});
    Frames(1);

    // A mask clips what can be hit to its rectangle.
    GameObject* view = MakeElement("View", canvas, {-400, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    MakeImage("Big", view, {0, 0}, {300, 300});
    EXPECT_EQ(EventSystem::RaycastAll({240, 360}).size(), 1u);
    EXPECT_TRUE(EventSystem::RaycastAll({240 + 80, 360}).empty());
}

} // namespace
} // namespace uitest
