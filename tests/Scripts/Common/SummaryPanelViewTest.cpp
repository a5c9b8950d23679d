// The level summary panel: the English speaker line, cards in list order that replace whatever the
// containers held, card widths from their text, kinds left alone when their parts are missing, a
// card without text, and the go-next slot (also on a panel that starts hidden).
#include "Common/SummaryPanelView.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

// A label that measures a chosen width, whatever its text: widths can be stated exactly.
class FixedWidthLabel : public Label {
public:
    // Listed in the field macro below, so a prefab's JSON can set it; the padding test writes a
    // new value there for every case.
    float width = 100;
    float preferredWidth() const override { return width; }
    TESS_FIELDS_INHERIT(FixedWidthLabel, Label, width)
};
// Registers the type under its name, which the word card's JSON uses to create it.
TESS_COMPONENT(FixedWidthLabel);

// The template is 80 wide, a width that no padding case expects, so a card that was left unsized
// would show.
constexpr const char* WORD_CARD = R"({"name": "WordCard", "rect": {"size": [80, 60]},
    "components": [{"type": "Image"}],
    "children": [{"name": "Text", "rect": {"stretch": true}, "components": [{"type": "FixedWidthLabel"}]}]})";
// The text sits on an inactive child: the lookup finds it anyway.
constexpr const char* SENTENCE_CARD = R"({"name": "SentenceCard", "rect": {"size": [80, 60]},
    "components": [{"type": "Image"}],
    "children": [{"name": "Inner", "active": false, "children": [
        {"name": "Text", "components": [{"type": "Label", "text": "template", "fontSize": 28}]}]}]})";
// Has no label at all, neither on the card nor below it: the case in which there is no text to
// fill or measure.
constexpr const char* BLANK_CARD = R"({"name": "BlankCard", "rect": {"size": [80, 60]},
    "components": [{"type": "Image"}]})";

class SummaryPanelViewTest : public testsupport::GameSceneTest {
protected:
    // The base set-up comes first, then the switch to the test's own content, and then the
    // templates are written there. A test may overwrite one of them later under the same path.
    void SetUp() override {
        GameSceneTest::SetUp();
        UseOwnContent();
        WriteContent("prefabs/WordCard.json", WORD_CARD);
        WriteContent("prefabs/SentenceCard.json", SENTENCE_CARD);
        WriteContent("prefabs/BlankCard.json", BLANK_CARD);
    }

    // A panel with both containers (each holding an authored placeholder); `panelFields` adds to
    // or overrides the panel's fields, and the panel starts active or hidden.
    void LoadPanel(const std::string& panelFields = "", bool active = true) {
        std::string fields =
            R"("_sideSpeakerText": "Canvas/Panel/Speaker", "_wordCardContainer": "Canvas/Panel/Words",
            "_sentenceCardContainer": "Canvas/Panel/Sentences", "_goNextBtn": "Canvas/Panel/GoNext",
            "_wordCardPrefab": "prefabs/WordCard.json", "_sentenceCardPrefab": "prefabs/SentenceCard.json")";
        // Appended after the defaults, so an override repeats a key that is already in the object.
        // This relies on the later of two equal keys winning: "_wordCardPrefab": null after the
        // default path leaves the panel without that template.
        if (!panelFields.empty()) fields += ", " + panelFields;
        std::string scene = R"({"name": "Summary", "objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Panel", "active": )" +
                            std::string(active ? "true" : "false") + R"(, "rect": {"size": [1000, 600]},
                 "components": [{"type": "SummaryPanelView", )" +
                            fields + R"(}],
                 "children": [
                    {"name": "Speaker", "rect": {"pos": [0, 250], "size": [900, 60]},
                     "components": [{"type": "Label", "text": "authored"}]},
                    {"name": "Words", "rect": {"pos": [0, 100], "size": [900, 80]},
                     "components": [{"type": "HorizontalLayoutGroup", "spacing": 8}],
                     "children": [{"name": "Placeholder", "components": [{"type": "Label", "text": "词"}]}]},
                    {"name": "Sentences", "rect": {"pos": [0, -50], "size": [900, 160]},
                     "components": [{"type": "VerticalLayoutGroup", "spacing": 8}],
                     "children": [{"name": "Placeholder", "components": [{"type": "Label", "text": "句子"}]}]},
                    {"name": "GoNext", "rect": {"pos": [0, -250], "size": [200, 70]},
                     "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})";
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
        panel = Get<SummaryPanelView>("Canvas/Panel");
        ASSERT_NE(panel, nullptr);
        Frames(1);
    }

    // The two speaker texts differ, so a test can tell which language the panel shows. Pinyin and
    // English are the same on every card, so a card that showed one of them in place of its own
    // text would not match the expected list.
    static LevelSummarySO Summary(std::vector<std::string> words, std::vector<std::string> sentences) {
        LevelSummarySO s;
        s.sideSpeakerText = "恭喜你！";
        s.sideSpeakerTextEn = "Well done!";
        for (auto& w : words)
            s.wordCards.push_back({w, "pinyin", "english"});
        for (auto& t : sentences)
            s.sentenceCards.push_back({t, "pinyin", "english"});
        return s;
    }

    // The live (not destroyed) children of a container and the text each card shows.
    static std::vector<std::string> CardTexts(const std::string& container) {
        std::vector<std::string> texts;
        for (GameObject* card : Find(container)->Children()) {
            // A destroyed card stays among the container's children until a frame has passed.
            // Skipping it lets a test read the result straight after Setup.
            if (!card->IsAlive()) continue;
            // The argument true includes inactive children, which the sentence card needs because
            // its text sits below one.
            Label* label = card->GetComponentInChildren<Label>(true);
            texts.push_back(label ? label->text : "<no text>");
        }
        return texts;
    }
    static std::vector<GameObject*> Cards(const std::string& container) {
        std::vector<GameObject*> cards;
        for (GameObject* card : Find(container)->Children())
            if (card->IsAlive()) cards.push_back(card);
        return cards;
    }

    // Set by LoadPanel and pointing into the loaded scene, so it has to be fetched again after
    // each load.
    SummaryPanelView* panel = nullptr;
};

TEST_F(SummaryPanelViewTest, ShowsTheEnglishLineAndTheCardsInListOrderInPlaceOfThePlaceholders) {
    LoadPanel();
    panel->Setup(Summary({"她", "穿", "红色"}, {}));
    EXPECT_EQ(Get<Label>("Canvas/Panel/Speaker")->text, "Well done!");
    EXPECT_EQ(CardTexts("Canvas/Panel/Words"), (std::vector<std::string>{"她", "穿", "红色"}));
    // An empty list still clears the container: no placeholder stays on the summary.
    EXPECT_TRUE(CardTexts("Canvas/Panel/Sentences").empty());
    for (GameObject* card : Cards("Canvas/Panel/Words"))
        EXPECT_TRUE(card->activeInHierarchy());
    // Destroyed children leave the list during this frame. ChildCount does not filter them out as
    // CardTexts does, so it is read after the step.
    Frames(1);
    EXPECT_EQ(Find("Canvas/Panel/Words")->ChildCount(), 3u) << "the placeholder is freed";
}

TEST_F(SummaryPanelViewTest, ASecondSetupLeavesOnlyItsOwnCards) {
    LoadPanel();
    panel->Setup(Summary({"她", "穿", "红色"}, {"她穿红色的裙子。"}));
    Frames(1);
    // The words shrink from three to one while the sentences grow from one to two, so cards left
    // over from the first call would show in either container.
    panel->Setup(Summary({"蓝色"}, {"她穿蓝色的衬衫。", "她的头发很长。"}));
    EXPECT_EQ(CardTexts("Canvas/Panel/Words"), (std::vector<std::string>{"蓝色"}));
    EXPECT_EQ(CardTexts("Canvas/Panel/Sentences"),
              (std::vector<std::string>{"她穿蓝色的衬衫。", "她的头发很长。"}));
    Frames(1);
    EXPECT_EQ(Find("Canvas/Panel/Words")->ChildCount(), 1u);
    EXPECT_EQ(Find("Canvas/Panel/Sentences")->ChildCount(), 2u);
}

TEST_F(SummaryPanelViewTest, ACardIsAsWideAsItsTextPlusThePadding) {
    struct Case {
        const char* padding; // the panel field, or "" for its default
        float textWidth;
        float cardWidth;
    };
    // The first three rows leave the field out and so pin the default padding of 32: 100 + 32 =
    // 132, and an empty text still gets a card 32 wide. The last two set it: 100 + 10 = 110, and
    // 64 + 0 = 64.
    const Case cases[] = {{"", 100, 132}, {"", 0, 32}, {"", 251.5f, 283.5f}, {"10", 100, 110}, {"0", 64, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("padding '") + c.padding + "', text " + std::to_string(c.textWidth));
        // Puts a width field right after the type name in the template. 17 is the length of
        // "FixedWidthLabel" with its two quotes, so exactly that token is replaced by itself plus
        // the new field.
        WriteContent(
            "prefabs/WordCard.json",
            std::string(WORD_CARD).replace(std::string(WORD_CARD).find("\"FixedWidthLabel\""), 17,
                                           "\"FixedWidthLabel\", \"width\": " + std::to_string(c.textWidth)));
        // The file changed under an unchanged path; a cached template would bring back the width
        // of an earlier case.
        Prefab::ClearCache();
        // Tests the first character: an empty string adds no field at all, so the panel keeps its
        // own default.
        LoadPanel(*c.padding ? std::string("\"_cardPadding\": ") + c.padding : "");
        panel->Setup(Summary({"她", "衬衫"}, {}));
        for (GameObject* card : Cards("Canvas/Panel/Words")) {
            auto* rt = RectTransform::Of(*card);
            EXPECT_FLOAT_EQ(rt->Size().x, c.cardWidth);
            EXPECT_FLOAT_EQ(rt->Size().y, 60) << "the height stays the template's";
        }
    }
}

TEST_F(SummaryPanelViewTest, ARealTextSetsTheWidthThroughItsMeasuredLength) {
    LoadPanel();
    panel->Setup(Summary({}, {"她。", "她穿红色的裙子。"}));
    auto cards = Cards("Canvas/Panel/Sentences");
    ASSERT_EQ(cards.size(), 2u);
    // Found on an inactive child and measured all the same.
    for (GameObject* card : cards) {
        Label* label = card->GetComponentInChildren<Label>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->preferredWidth(), 0);
        // 32 is the default padding, since LoadPanel was given no override. The expected width
        // comes from the label itself, so the test does not depend on the font's exact measures.
        EXPECT_FLOAT_EQ(RectTransform::Of(*card)->Size().x, label->preferredWidth() + 32);
    }
    // Eight characters against two at font size 28: six more are about 168 units if a glyph is as
    // wide as the font size, so a margin of 100 leaves room for narrower ones.
    EXPECT_GT(RectTransform::Of(*cards[1])->Size().x, RectTransform::Of(*cards[0])->Size().x + 100);
}

TEST_F(SummaryPanelViewTest, AKindWithoutItsContainerOrTemplateKeepsWhatItShowed) {
    struct Case {
        const char* fields;
        bool wordsFilled, sentencesFilled;
    };
    // One part is missing per case, and the other kind must still be filled. A missing template
    // has to be noticed before the container is cleared, or the placeholder would be lost. The
    // last case also drops the speaker label, so Setup has to manage without it.
    const Case cases[] = {{R"("_wordCardContainer": null)", false, true},
                          {R"("_wordCardPrefab": null)", false, true},
                          {R"("_sentenceCardContainer": null)", true, false},
                          {R"("_sentenceCardPrefab": null, "_sideSpeakerText": null)", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        LoadPanel(c.fields);
        panel->Setup(Summary({"她", "穿"}, {"她穿红色的裙子。"}));
        // An untouched kind still shows its authored placeholder, 词 for words and 句子 for
        // sentences.
        const std::vector<std::string> words =
            c.wordsFilled ? std::vector<std::string>{"她", "穿"} : std::vector<std::string>{"词"};
        const std::vector<std::string> sentences = c.sentencesFilled
                                                       ? std::vector<std::string>{"她穿红色的裙子。"}
                                                       : std::vector<std::string>{"句子"};
        EXPECT_EQ(CardTexts("Canvas/Panel/Words"), words);
        EXPECT_EQ(CardTexts("Canvas/Panel/Sentences"), sentences);
    }
}

TEST_F(SummaryPanelViewTest, ACardWithoutTextWarnsOncePerCardAndKeepsItsTemplate) {
    LoadPanel(R"("_wordCardPrefab": "prefabs/BlankCard.json")");
    // Started after the panel has loaded, so the count covers Setup alone: three blank word cards
    // give three warnings, and the sentence card, which has a label, adds none.
    LogCapture log;
    panel->Setup(Summary({"她", "穿", "红色"}, {"她穿红色的裙子。"}));
    EXPECT_EQ(Cards("Canvas/Panel/Words").size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SummaryPanelView]"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BlankCard"));
    // Without a text to measure, the width stays the template's 80. The padding alone would have
    // made it 32.
    EXPECT_FLOAT_EQ(RectTransform::Of(*Cards("Canvas/Panel/Words")[0])->Size().x, 80);
    EXPECT_EQ(CardTexts("Canvas/Panel/Sentences"), (std::vector<std::string>{"她穿红色的裙子。"}));
}

TEST_F(SummaryPanelViewTest, GoNextInvokesTheSlotAtEveryClickAndNothingWhileItIsEmpty) {
    LoadPanel();
    TapOn("Canvas/Panel/GoNext"); // nothing set: nothing happens, nothing breaks
    int first = 0, second = 0;
    panel->OnGoNext.Set([&] { ++first; });
    TapOn("Canvas/Panel/GoNext");
    TapOn("Canvas/Panel/GoNext");
    EXPECT_EQ(first, 2) << "the panel guards nothing; the level's handler does";
    // The slot holds one handler. If Set added to a list, the next click would raise both counters
    // and first would reach 3.
    panel->OnGoNext.Set([&] { ++second; });
    TapOn("Canvas/Panel/GoNext");
    EXPECT_EQ(first, 2) << "setting the slot replaces the handler";
    EXPECT_EQ(second, 1);
}

TEST_F(SummaryPanelViewTest, AHiddenPanelIsFilledBeforeItIsShownAndBindsGoNextOnce) {
    LoadPanel("", false);
    // Setup runs while the panel has not yet been active, so filling it must not depend on
    // anything done at its first activation.
    panel->Setup(Summary({"她", "穿"}, {"她穿红色的裙子。"}));
    EXPECT_EQ(CardTexts("Canvas/Panel/Words"), (std::vector<std::string>{"她", "穿"}));
    int clicks = 0;
    panel->OnGoNext.Set([&] { ++clicks; });
    Find("Canvas/Panel")->SetActive(true);
    Frames(1);
    // Hides and shows the panel again before the tap. If the button were bound at every
    // activation, the one tap would count twice; the cards must also survive this unchanged.
    Find("Canvas/Panel")->SetActive(false);
    Find("Canvas/Panel")->SetActive(true);
    Frames(1);
    TapOn("Canvas/Panel/GoNext");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CardTexts("Canvas/Panel/Words"), (std::vector<std::string>{"她", "穿"}));
}

} // namespace
