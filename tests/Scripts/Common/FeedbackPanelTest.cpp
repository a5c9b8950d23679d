// The feedback panel: hidden from its first frame, Show's text and colour, and the confirmation:
// indicator at once, button disabled, hidden after the delay and only then OnConfirm, once.
#include "Common/FeedbackPanel.h"

#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

// Each test gets a fresh scene with one panel. The component sits on the very object its _panel
// field names, so hiding the panel also deactivates the component's own object, and Show and the
// delayed confirmation have to work across that.
class FeedbackPanelTest : public testsupport::GameSceneTest {
protected:
    // The base set-up runs first, then the scene is loaded and its parts are looked up by path.
    // The closing frame takes the panel through its first frame, so tests begin with it already
    // hidden.
    void SetUp() override {
        GameSceneTest::SetUp();
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Builder", "objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Feedback", "rect": {"size": [600, 300]},
                 "components": [{"type": "Image"},
                                {"type": "FeedbackPanel", "_panel": "Canvas/Feedback",
                                 "_feedbackText": "Canvas/Feedback/Text", "_confirmButton": "Canvas/Feedback/Ok",
                                 "_choiceIndicator": "Canvas/Feedback/Tick"}],
                 "children": [
                    {"name": "Text", "rect": {"pos": [0, 60], "size": [500, 80]}, "components": [{"type": "Label"}]},
                    {"name": "Ok", "rect": {"pos": [0, -80], "size": [200, 70]},
                     "components": [{"type": "Image"}, {"type": "Button"}]},
                    {"name": "Tick", "rect": {"pos": [150, -80], "size": [50, 50]},
                     "components": [{"type": "Image"}]}]}]}]})"));
        panel = Get<FeedbackPanel>("Canvas/Feedback");
        text = Get<Label>("Canvas/Feedback/Text");
        ok = Get<Button>("Canvas/Feedback/Ok");
        tick = Find("Canvas/Feedback/Tick");
        Frames(1);
    }
    // Plain pointers to objects of the loaded scene; the fixture never deletes them.
    FeedbackPanel* panel = nullptr;
    Label* text = nullptr;
    Button* ok = nullptr;
    GameObject* tick = nullptr;
};

TEST_F(FeedbackPanelTest, HiddenFromItsFirstFrameUntilShown) {
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Called while the component's own object is inactive.
    panel->Show("再想想！");
    EXPECT_TRUE(panel->IsActive());
    panel->Hide();
    EXPECT_FALSE(panel->IsActive());
}

TEST_F(FeedbackPanelTest, ShowWritesTheMessageInItsColourOrRed) {
    struct Case {
        const char* message;
        // With nullopt, Show is called without a colour and the text must come out opaque red, {1,
        // 0, 0, 1}.
        std::optional<Color> color;
        Color shown;
    };
    const Case cases[] = {{"再想想！", std::nullopt, {1, 0, 0, 1}},
                          {"太棒了！", Color{0, 0.8f, 0, 1}, {0, 0.8f, 0, 1}},
                          {"Try again", Color{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}}};
    // The same panel is shown again without a Hide in between, so each Show must replace the text
    // and colour of the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        panel->Show(c.message, c.color);
        EXPECT_EQ(text->text, c.message);
        EXPECT_EQ(text->color, c.shown);
        EXPECT_TRUE(ok->interactable);
        EXPECT_FALSE(tick->activeSelf());
    }
}

TEST_F(FeedbackPanelTest, ConfirmShowsTheIndicatorThenHidesThenRaisesOnce) {
    panel->Show("太棒了！", Color{0, 1, 0, 1});
    Frames(1, 0.1f);
    // One entry per raise: the size counts the raises, and the value tells whether the panel was
    // still active at that moment.
    std::vector<bool> activeWhenRaised;
    panel->OnConfirm.Add([&] { activeWhenRaised.push_back(panel->IsActive()); });
    const Vector2 okAt = CentreOf(ok->gameObject());
    // Every frame here lasts 0.1 s, the tap's own included.
    auto tap = [&] {
        // Press and release are queued for the same frame, so a whole tap costs 0.1 s.
        Input::QueueMouseButton(MouseButton::Left, true, okAt);
        Input::QueueMouseButton(MouseButton::Left, false, okAt);
        Frames(1, 0.1f);
    };

    tap();
    EXPECT_TRUE(tick->activeSelf()) << "the indicator shows at once";
    EXPECT_FALSE(ok->interactable);
    EXPECT_TRUE(panel->IsActive());

    // Three frames make 0.3 s after the first tap's frame, and the second tap's own frame makes
    // 0.4 s. If that tap restarted the delay, the panel would still be active at the 0.5 s check.
    Frames(3, 0.1f);
    tap(); // pressed again while the acknowledgement shows: nothing
    EXPECT_TRUE(panel->IsActive()) << "0.4 s after the press";
    EXPECT_TRUE(activeWhenRaised.empty());

    Frames(1, 0.1f);
    EXPECT_FALSE(panel->IsActive()) << "hidden 0.5 s after the press";
    ASSERT_EQ(activeWhenRaised.size(), 1u);
    EXPECT_FALSE(activeWhenRaised[0]) << "hidden before OnConfirm is raised";

    // One more second passes to catch a late or repeated raise.
    Frames(10, 0.1f);
    EXPECT_EQ(activeWhenRaised.size(), 1u);

    // Shown again, it can be confirmed again.
    panel->Show("再想想！");
    EXPECT_TRUE(ok->interactable);
    EXPECT_FALSE(tick->activeSelf());
    tap();
    // The handler is still registered, so the second confirmation adds exactly one entry, after 5
    // x 0.1 s.
    Frames(5, 0.1f);
    EXPECT_EQ(activeWhenRaised.size(), 2u);
}

TEST_F(FeedbackPanelTest, WithoutItsPanelShowDoesNothing) {
    // No field is set here, not even _panel, yet the component's own object must end up inactive
    // and stay so after Show.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Bare", "objects": [
        {"name": "Feedback", "components": [{"type": "FeedbackPanel"}]}]})"));
    auto* bare = Get<FeedbackPanel>("Feedback");
    Frames(1);
    bare->Show("再想想！");
    EXPECT_FALSE(bare->IsActive());
    EXPECT_FALSE(bare->gameObject().activeSelf());
}

} // namespace
