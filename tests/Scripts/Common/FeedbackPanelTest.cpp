// The feedback panel: hidden from its first frame, Show's text and colour, the confirmation:
// indicator at once, button disabled, hidden after the delay and only then OnConfirm, once; and
// a card that holds any message above its button and inside the screen.
#include "Common/FeedbackPanel.h"

#include "tests/support/FeedbackFit.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/Screenshot.h"

using namespace engine;

namespace {

// Fixture for a feedback card of 700 × 320 units, built from inline JSON so that the numbers in
// the tests don't depend on a shipped scene. The four pointers belong to the scene that was loaded
// last; after another Load they have to be read again, not kept in locals.
class FeedbackPanelTest : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Load();
    }
    // Can be called again in the middle of a test for a fresh scene; it then points all four
    // members at the new objects. A failed ASSERT_TRUE leaves only this function: after SetUp
    // gtest skips the test body, but a test that calls Load itself would run on with the old
    // pointers.
    void Load() {
        // Heights from the card's middle: the card spans -160 to 160, the text -50 to 140, the
        // button -138 to -72, so 22 units lie between text and button. The tick starts at x = 125,
        // right of the button's edge at 100. _panel names the object that carries the component,
        // so hiding the panel deactivates the component's own object.
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Builder", "objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Feedback", "rect": {"size": [700, 320]},
                 "components": [{"type": "Image", "color": [0.96, 0.94, 0.88, 1]},
                                {"type": "FeedbackPanel", "_panel": "Canvas/Feedback",
                                 "_feedbackText": "Canvas/Feedback/Text", "_confirmButton": "Canvas/Feedback/Ok",
                                 "_choiceIndicator": "Canvas/Feedback/Tick"}],
                 "children": [
                    {"name": "Text", "rect": {"pos": [0, 45], "size": [620, 190]},
                     "components": [{"type": "Label", "fontSize": 26, "alignment": "MiddleCenter"}]},
                    {"name": "Ok", "rect": {"pos": [0, -105], "size": [200, 66]},
                     "components": [{"type": "Image", "color": [0.3, 0.5, 0.9, 1]}, {"type": "Button"}]},
                    {"name": "Tick", "rect": {"pos": [150, -80], "size": [50, 50]},
                     "components": [{"type": "Image"}]}]}]}]})"));
        panel = Get<FeedbackPanel>("Canvas/Feedback");
        text = Get<Label>("Canvas/Feedback/Text");
        ok = Get<Button>("Canvas/Feedback/Ok");
        tick = Find("Canvas/Feedback/Tick");
        Frames(1);
    }
    FeedbackPanel* panel = nullptr;
    Label* text = nullptr;
    Button* ok = nullptr;
    GameObject* tick = nullptr;
};

TEST_F(FeedbackPanelTest, HiddenFromItsFirstFrameUntilShown) {
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    panel->Show("再想想！");
    EXPECT_TRUE(panel->IsActive());
    panel->Hide();
    EXPECT_FALSE(panel->IsActive());
}

TEST_F(FeedbackPanelTest, ShowWritesTheMessageInItsColourOrRed) {
    struct Case {
        const char* message;
        std::optional<Color> color;
        Color shown;
    };
    // No colour given means red; a given colour is used unchanged.
    const Case cases[] = {{"再想想！", std::nullopt, {1, 0, 0, 1}},
                          {"太棒了！", Color{0, 0.8f, 0, 1}, {0, 0.8f, 0, 1}},
                          {"Try again", Color{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        panel->Show(c.message, c.color);
        EXPECT_EQ(text->text, c.message);
        EXPECT_EQ(text->color, c.shown);
        // No row presses the button, so this is the state Show leaves without a confirmation. The
        // reset after one is checked in the next test.
        EXPECT_TRUE(ok->interactable);
        EXPECT_FALSE(tick->activeSelf());
    }
}

TEST_F(FeedbackPanelTest, ConfirmShowsTheIndicatorThenHidesThenRaisesOnce) {
    panel->Show("太棒了！", Color{0, 1, 0, 1});
    Frames(1, 0.1f);
    // One entry per call: the size counts how often OnConfirm was raised, the value tells whether
    // the panel was still up at that moment.
    std::vector<bool> activeWhenRaised;
    panel->OnConfirm.Add([&] { activeWhenRaised.push_back(panel->IsActive()); });
    const Vector2 okAt = CentreOf(ok->gameObject());
    // Every frame here lasts 0.1 s, the tap's own included.
    auto tap = [&] {
        // Press and release are both queued before the frame, so the whole click takes one frame.
        Input::QueueMouseButton(MouseButton::Left, true, okAt);
        Input::QueueMouseButton(MouseButton::Left, false, okAt);
        Frames(1, 0.1f);
    };

    tap();
    EXPECT_TRUE(tick->activeSelf()) << "the indicator shows at once";
    EXPECT_FALSE(ok->interactable);
    EXPECT_TRUE(panel->IsActive());

    Frames(3, 0.1f);
    // This frame is the fourth after the press. If the second tap restarted the delay, the panel
    // would still be up at the check 0.5 s after the first.
    tap(); // pressed again while the acknowledgement shows: nothing
    EXPECT_TRUE(panel->IsActive()) << "0.4 s after the press";
    EXPECT_TRUE(activeWhenRaised.empty());

    Frames(1, 0.1f);
    EXPECT_FALSE(panel->IsActive()) << "hidden 0.5 s after the press";
    // ASSERT, because the next check reads element 0.
    ASSERT_EQ(activeWhenRaised.size(), 1u);
    EXPECT_FALSE(activeWhenRaised[0]) << "hidden before OnConfirm is raised";

    Frames(10, 0.1f);
    EXPECT_EQ(activeWhenRaised.size(), 1u);

    // Shown again, it can be confirmed again.
    panel->Show("再想想！");
    EXPECT_TRUE(ok->interactable);
    EXPECT_FALSE(tick->activeSelf());
    // The handler added above is still registered, so this second confirmation brings the count to
    // 2.
    tap();
    Frames(5, 0.1f);
    EXPECT_EQ(activeWhenRaised.size(), 2u);
}

// A spoken answer's verdict as level 3 shows it: the prefix, the transcript, an empty line and a
// two-sentence feedback in English and in Chinese.
const std::string VERDICT =
    "你朗读的句子：\n她穿蓝色的衬衫和红色的短裙，她的头发又长又黑。\n\n"
    "Well done! You described her blue shirt and her short red skirt clearly. Next time, also say "
    "that her hair is long and black.\n"
    "说得很好！你清楚地说出了她的蓝色衬衫和红色短裙。下次也说一说她的头发又长又黑。";

// Joins the copies with single line breaks and puts none at the end: ("a", 3) gives "a\na\na", and
// 0 gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i ? "\n" : "") + text;
    return out;
}

TEST_F(FeedbackPanelTest, AnyMessageLiesInsideItsCardAboveTheButtonAndOnTheScreen) {
    RectTransform* card = RectTransform::Of(panel->gameObject());
    RectTransform* textRt = text->rectTransform();
    RectTransform* okRt = RectTransform::Of(ok->gameObject());
    // Taken before the first Show, since Show may resize and move all three.
    const Vector2 sceneCard = card->sizeDelta, sceneCardAt = card->anchoredPosition;
    const Vector2 sceneText = textRt->sizeDelta, sceneTextAt = textRt->anchoredPosition;
    const Vector2 sceneOkAt = okRt->anchoredPosition;
    struct Row {
        const char* name;
        std::string message;
        bool grows;   // the card is taller than the scene made it
        bool shrinks; // the type is smaller than the scene's
    };
    // The order matters, as all rows use the same panel: the 400 letters must be back at full type
    // size after the row that shrank it, and the last row must undo all growth.
    const Row rows[] = {
        {"a short message keeps the scene's layout", "再想想！", false, false},
        {"a verdict with a bilingual feedback", VERDICT, true, false},
        {"a verdict taller than the screen", Repeated(VERDICT, 4), true, true},
        {"a single line without a break", std::string(400, 'x'), true, false},
        {"short again: the scene's layout back", "太棒了！", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panel->Show(row.message, Color{0.2f, 0.7f, 0.3f, 1});
        EXPECT_TRUE(testsupport::FeedbackFits(*panel));
        // Both directions are checked: a card that grows without need fails as well. With the
        // tolerance, growth counts from above 321 units.
        EXPECT_EQ(card->sizeDelta.y > sceneCard.y + 1, row.grows) << card->sizeDelta.y;
        EXPECT_EQ(text->fontSize < 26, row.shrinks) << text->fontSize;
        // The canvas has no scale factor, so its units are screen pixels and the height is 720.
        // The margin is kept at the top and at the bottom; 0.5 allows for rounding.
        EXPECT_LE(card->Size().y, 720 - 2 * FeedbackLayout::SCREEN_MARGIN + 0.5f);
        // Exact equality: a message that fits must leave the scene's layout as it was, also after
        // longer ones.
        if (!row.grows) {
            EXPECT_EQ(card->sizeDelta, sceneCard);
            EXPECT_EQ(card->anchoredPosition, sceneCardAt);
            EXPECT_EQ(textRt->sizeDelta, sceneText);
            EXPECT_EQ(textRt->anchoredPosition, sceneTextAt);
            EXPECT_EQ(okRt->anchoredPosition, sceneOkAt);
        }
        if (row.shrinks) testsupport::Screenshot("feedback_panel_shrunk_type");
    }
}

TEST_F(FeedbackPanelTest, ACardNearTheScreensEdgeGrowsOntoTheScreen) {
    // With its centre at 180 the 320 high card reaches up to 340, 20 short of the screen's edge at
    // 360. Growing evenly about the centre would push it off the screen once it is taller than
    // 360, so the card has to move too; -180 mirrors this at the bottom.
    for (float y : {180.0f, -180.0f}) {
        SCOPED_TRACE(y);
        Load(); // a fresh scene whose card stands near the top or the bottom edge
        RectTransform::Of(panel->gameObject())->anchoredPosition.y = y;
        panel->Show(VERDICT);
        EXPECT_TRUE(testsupport::FeedbackFits(*panel));
        // The confirmation still reaches the moved button.
        bool confirmed = false;
        panel->OnConfirm.Add([&] { confirmed = true; });
        // The centre is worked out after Show, when the button has its final place.
        Tap(CentreOf(ok->gameObject()));
        Frames(40);
        EXPECT_TRUE(confirmed);
        EXPECT_FALSE(panel->IsActive());
    }
}

TEST_F(FeedbackPanelTest, WithoutItsPanelShowDoesNothing) {
    // None of the component's references is set, so Show has no panel, label or button to work
    // with. The fixture's pointers belong to the scene from SetUp, hence the local one.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Bare", "objects": [
        {"name": "Feedback", "components": [{"type": "FeedbackPanel"}]}]})"));
    auto* bare = Get<FeedbackPanel>("Feedback");
    Frames(1);
    bare->Show("再想想！");
    EXPECT_FALSE(bare->IsActive());
    EXPECT_FALSE(bare->gameObject().activeSelf());
}

} // namespace
