// A line view's own buttons on the shipped templates: the speed cycle kept per view and the rate
// it sends, the translation toggle before and after a pick, and the speak button's text.
#include "tests/Scripts/Common/DialogueTestScene.h"

#include "Audio/VolcengineTtsManager.h"
#include "tests/support/Screenshot.h"

using namespace engine;
using namespace dialoguetest;

namespace {

class DialogueLineViewTest : public DialogueSceneTest {
protected:
    void Press(DialogueLineView* view, const std::string& button) {
        Tap(CentreOf(*view->gameObject().Find("TextArea/" + button)));
    }
};

TEST_F(DialogueLineViewTest, EachViewCyclesItsOwnSpeedAndSendsTheRate) {
    DialoguePanel* panel = LoadPanel();
    panel->StartDialogue({Plain("一"), Plain("二")});
    DialogueLineView* first = Views()[0];
    EXPECT_EQ(TextOf(first, "TextArea/SpeedBtn/Label"), "x1");
    struct Row {
        const char* label;
        float speed;
        int rate;
    };
    for (Row r : {Row{"x2", 2, 20}, {"x.5", 0.5f, -10}, {"x1", 1, 0}, {"x2", 2, 20}}) {
        SCOPED_TRACE(r.label);
        Press(first, "SpeedBtn");
        EXPECT_EQ(TextOf(first, "TextArea/SpeedBtn/Label"), r.label);
        EXPECT_EQ(first->CurrentSpeed(), r.speed);
        EXPECT_EQ(Router()->VolcTts()->SpeechRate(), r.rate);
    }
    // A new view starts at 1 whatever the facade was given last.
    ASSERT_GT(StepUntilViews(2, 10), 0);
    DialogueLineView* second = Views()[1];
    EXPECT_EQ(TextOf(second, "TextArea/SpeedBtn/Label"), "x1");
    Press(second, "SpeedBtn");
    EXPECT_EQ(TextOf(second, "TextArea/SpeedBtn/Label"), "x2");
    EXPECT_EQ(TextOf(first, "TextArea/SpeedBtn/Label"), "x2") << "each view keeps its own";

    // Without a facade the label still cycles.
    Reset();
    LoadPanel(false)->StartDialogue({Plain("一")});
    Press(Views()[0], "SpeedBtn");
    EXPECT_EQ(TextOf(Views()[0], "TextArea/SpeedBtn/Label"), "x2");
}

TEST_F(DialogueLineViewTest, TranslateTogglesTheLineThenTheAnswerAndSpeakSaysWhatIsShown) {
    DialoguePanel* panel = LoadPanel();
    panel->StartDialogue({Choices({Answer("好的", "OK", "hǎo de")}, "voice-me")});
    DialogueLineView* view = Views()[0];
    // What reads while the answers are offered: the speaker, the answers, and no line text.
    EXPECT_EQ(TextOf(view, "SpeakerName"), "我");
    EXPECT_EQ(RectTransform::Of(*view->gameObject().Find("Speaker"))->localScale.x, -1)
        << "the learner faces left";
    EXPECT_FALSE(Shown(view, "TextArea"));
    Tap(CentreOf(*view->gameObject().Find("Choices")->GetChild(0)));
    Seconds(0.5 + STEP);

    struct Step {
        const char* text;
        bool pinyinShown;
    };
    for (Step s : {Step{"OK", false}, {"好的", true}, {"OK", false}, {"好的", true}}) {
        SCOPED_TRACE(s.text);
        Press(view, "TranslateBtn");
        EXPECT_EQ(TextOf(view, "TextArea/Text"), s.text);
        EXPECT_EQ(Shown(view, "TextArea/Pinyin"), s.pinyinShown);
    }
    EXPECT_EQ(TextOf(view, "TextArea/Pinyin"), "hǎo de");

    // A plain line: its own English and Chinese.
    panel->StartDialogue({Plain("你好", "nǐ hǎo", "voice-xw")});
    view = Views()[0];
    Press(view, "TranslateBtn");
    EXPECT_EQ(TextOf(view, "TextArea/Text"), "(你好)");
    EXPECT_FALSE(Shown(view, "TextArea/Pinyin"));
    Press(view, "TranslateBtn");
    EXPECT_EQ(TextOf(view, "TextArea/Text"), "你好");
    EXPECT_TRUE(Shown(view, "TextArea/Pinyin"));
    EXPECT_EQ(TextOf(view, "TextArea/Pinyin"), "nǐ hǎo");

    // The speak button says the Chinese shown, with the line's voice.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 2; }));
    Press(view, "SpeakBtn");
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 3; }));
    const std::string body = server.Requests()[2].body;
    EXPECT_NE(body.find("你好"), std::string::npos) << body;
    EXPECT_NE(body.find("voice-xw"), std::string::npos) << body;
}

// A long line wraps onto more rows and its bubble grows with it; the next line starts below it.
TEST_F(DialogueLineViewTest, ALongLineGrowsItsBubbleAndPushesTheNextLineDown) {
    DialoguePanel* panel = LoadPanel(false);
    const std::string longText =
        "今天我去商店买了一件蓝色的衬衫和一条红色的短裙，然后我在广场上等林阿姨，可是她一直没有来，"
        "我们去医院看看吧。";
    panel->StartDialogue({Plain("你好"), Plain(longText)});
    ASSERT_GT(StepUntilViews(2, 5), 0);
    Frames(1, STEP);
    auto height = [](DialogueLineView* v, const std::string& path) {
        GameObject* go = path.empty() ? &v->gameObject() : v->gameObject().Find(path);
        return RectTransform::Of(*go)->Size().y;
    };
    DialogueLineView* shortLine = Views()[0];
    DialogueLineView* longLine = Views()[1];
    EXPECT_FLOAT_EQ(height(shortLine, "TextArea"), 158) << "a short line keeps the template's size";
    EXPECT_FLOAT_EQ(height(shortLine, ""), 170);
    auto* text = longLine->gameObject().Find("TextArea/Text")->GetComponent<Label>();
    EXPECT_GT(text->preferredHeight(), 72) << "the text needs three rows or more";
    EXPECT_GE(height(longLine, "TextArea/Text") + 0.5f, text->preferredHeight());
    // The pinyin row wraps as well, and the text stands below it.
    const float pinyinGrown = height(longLine, "TextArea/Pinyin") - 32;
    EXPECT_GT(pinyinGrown, 0);
    const float grown = height(longLine, "TextArea/Text") - 72 + pinyinGrown;
    EXPECT_LE(RectTransform::Of(text->gameObject())->WorldCorners()[1].y,
              RectTransform::Of(*longLine->gameObject().Find("TextArea/Pinyin"))->WorldCorners()[0].y + 0.5f);
    EXPECT_FLOAT_EQ(height(longLine, "TextArea"), 158 + grown);
    EXPECT_FLOAT_EQ(height(longLine, ""), 170 + grown);
    // The bubble's bottom stays below the text's, and the lines do not overlap.
    auto bubble = RectTransform::Of(*longLine->gameObject().Find("TextArea"))->WorldCorners();
    auto words = RectTransform::Of(text->gameObject())->WorldCorners();
    EXPECT_LT(bubble[0].y, words[0].y);
    auto above = RectTransform::Of(shortLine->gameObject())->WorldCorners();
    auto below = RectTransform::Of(longLine->gameObject())->WorldCorners();
    EXPECT_LE(below[1].y, above[0].y + 0.5f);
    testsupport::Screenshot("dialogue_long_line", STEP);
    // In English the same line takes other rows; back in Chinese the first size again.
    Tap(CentreOf(*longLine->gameObject().Find("TextArea/TranslateBtn")));
    Tap(CentreOf(*longLine->gameObject().Find("TextArea/TranslateBtn")));
    EXPECT_FLOAT_EQ(height(longLine, "TextArea"), 158 + grown);
}

} // namespace
