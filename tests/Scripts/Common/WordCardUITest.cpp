// Word cards: a tap speaks the character (or plays the record's clip) before offering the word,
// the sound button speaks the title, and a used card is dimmed and deaf to taps.
#include "tests/support/Level1BuilderScene.h"

#include "Common/FloatingText.h"
#include "Common/LocalAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace level1test;

namespace {

// Drives the first card of the builder scene by taps and watches two results: the words handed to
// the selection callback, and what is spoken or played. The star test builds its own scene and
// card instead.
class WordCardUITest : public BuilderTest {
protected:
    // The first card, set up again with the test's record and a recording selection callback.
    WordCardUI* Card(const WordOption* record, const std::string& character = "红色") {
        // Needs a successful Load() first. Setup replaces the card's callback with one that only
        // records, so a tap in these tests ends in the list below and does not go on to fill a
        // slot.
        WordCardUI* card = builder->Cards().at(0);
        card->Setup(
            character, "hóng sè", [this](const std::string& c) { selected.push_back(c); }, record);
        return card;
    }
    void TapFace(WordCardUI* card) { Tap(CentreOf(card->SelectButton()->gameObject())); }
    // Two taps are needed: the first opens the part of the card that holds the sound button, the
    // second presses it.
    void TapSound(WordCardUI* card) {
        Tap(CentreOf(card->TopExpandButton()->gameObject()));
        Tap(CentreOf(card->SoundButton()->gameObject()));
    }
    // Keeps its entries when a scene is loaded again; a test that loads several times and expects
    // a single word has to clear it itself.
    std::vector<std::string> selected;
};

TEST_F(WordCardUITest, ATapSpeaksTheCharacterOrPlaysTheClipThenOffersTheWord) {
    struct Case {
        const char* name;
        bool record;
        std::string title;
        bool clip;
        std::vector<std::string> spoken;
    };
    // The title differs from the character on purpose. A card that spoke its title on a face tap
    // would log 红色 (colour) and fail, where equal texts would hide the mistake.
    const Case cases[] = {
        {"titled record", true, "红色 (colour)", false, {"红色"}},
        {"record without title", true, "", false, {"红色"}},
        {"no record", false, "", false, {"红色"}},
        {"record with a clip", true, "红色 (colour)", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Load(), nullptr);
        selected.clear();
        WordOption record = Word("红色", "hóng sè", c.title);
        if (c.clip) record.audio = Clip("hong_se");
        WordCardUI* card = Card(c.record ? &record : nullptr);
        LogCapture log;
        TapFace(card);
        EXPECT_EQ(Spoken(log), c.spoken);
        // Compares the whole list, so a word offered twice by one tap fails too. The word is
        // expected in the clip case as well: playing a clip does not replace the offer.
        EXPECT_EQ(selected, std::vector<std::string>{"红色"});
        AudioSource* source = LocalAudioPlayer::Source();
        if (c.clip) {
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(source->clip, record.audio);
            EXPECT_TRUE(source->isPlaying());
            EXPECT_FLOAT_EQ(source->pitch, 1);
        } else {
            // Without a clip the source may not exist at all, or may exist and stand idle; both
            // count as silence.
            EXPECT_TRUE(source == nullptr || !source->isPlaying());
        }
    }
}

TEST_F(WordCardUITest, TheSoundButtonSpeaksTheTitleOrTheCharacter) {
    struct Case {
        const char* name;
        bool record;
        std::string title;
        std::vector<std::string> spoken;
    };
    // A record's empty title counts as no title: the card speaks its character.
    const Case cases[] = {{"titled record", true, "红色的", {"红色的"}},
                          {"record without title", true, "", {"红色"}},
                          {"no record", false, "", {"红色"}}};
    // The list of selected words is not cleared between cases, because it has to stay empty
    // through the whole loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Load(), nullptr);
        WordOption record = Word("红色", "hóng sè", c.title);
        WordCardUI* card = Card(c.record ? &record : nullptr);
        LogCapture log;
        TapSound(card);
        EXPECT_EQ(Spoken(log), c.spoken);
        EXPECT_TRUE(selected.empty()) << "the sound button does not offer the word";
    }

    // With a clip the sound button plays it instead.
    ASSERT_NE(Load(), nullptr);
    // The record has a title as well as a clip, so this also shows that the clip goes before the
    // title.
    WordOption record = Word("红色", "hóng sè", "红色的");
    record.audio = Clip("hong_se");
    WordCardUI* card = Card(&record);
    LogCapture log;
    TapSound(card);
    EXPECT_TRUE(Spoken(log).empty());
    ASSERT_NE(LocalAudioPlayer::Source(), nullptr);
    EXPECT_EQ(LocalAudioPlayer::Source()->clip, record.audio);
}

TEST_F(WordCardUITest, AUsedCardIsDimmedAndIgnoresTapsUntilFreed) {
    ASSERT_NE(Load(), nullptr);
    WordOption record = Word("红色", "hóng sè");
    WordCardUI* card = Card(&record);
    // The dimming is read from the image on the select button's own object, which is also the
    // object the tap is aimed at.
    auto* face = card->SelectButton()->gameObject().GetComponent<Image>();
    EXPECT_EQ(face->color, (Color{1, 1, 1, 1}));
    card->SetUsed(true);
    EXPECT_TRUE(card->IsUsed());
    EXPECT_EQ(face->color, (Color{0.8f, 0.8f, 0.8f, 0.5f}));
    // One capture spans both taps. The single spoken word at the end therefore proves that the tap
    // on the used card added nothing and the tap on the freed card spoke once.
    LogCapture log;
    TapFace(card);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(Spoken(log).empty());
    card->SetUsed(false);
    EXPECT_EQ(face->color, (Color{1, 1, 1, 1}));
    TapFace(card);
    EXPECT_EQ(selected, std::vector<std::string>{"红色"});
    EXPECT_EQ(Spoken(log), std::vector<std::string>{"红色"});
}

TEST_F(WordCardUITest, WithoutAGameManagerNothingIsSpokenButTheWordIsOffered) {
    BuilderOptions o;
    o.gameManager = false;
    ASSERT_NE(Load(o), nullptr);
    WordOption record = Word("红色", "hóng sè");
    // The clip is set so that a card playing it without a manager would be caught: no audio source
    // may have been made.
    record.audio = Clip("hong_se");
    WordCardUI* card = Card(&record);
    LogCapture log;
    TapFace(card);
    EXPECT_EQ(selected, std::vector<std::string>{"红色"});
    EXPECT_EQ(LocalAudioPlayer::Source(), nullptr);
    // Playing without a manager is an accepted state, so the tap must not fill the log with
    // warnings or errors either.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(WordCardUITest, TheStarButtonSaysItIsKeptAndStoresNothing) {
    // Our templates leave the star out; a card of the test's own has one.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Star", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Card", "rect": {"size": [110, 130]},
           "components": [{"type": "WordCardUI", "_pinyinText": "Canvas/Card/Pinyin", "_characterText": "Canvas/Card/Text",
                           "_selectButton": "Canvas/Card", "_background": "Canvas/Card",
                           "_starButton": "Canvas/Card/Star"},
                          {"type": "Image"}, {"type": "Button"}],
           "children": [{"name": "Text", "components": [{"type": "Label"}]},
                        {"name": "Pinyin", "components": [{"type": "Label"}]},
                        {"name": "Star", "rect": {"pos": [0, 100], "size": [40, 40]},
                         "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})"));
    Frames(1);
    auto* card = Get<WordCardUI>("Canvas/Card");
    // Setup is called directly here, since Card() takes its card from the builder and this scene
    // has none.
    card->Setup(
        "红色", "hóng sè", [this](const std::string& c) { selected.push_back(c); }, nullptr);
    // The star's centre is 100 units above the card's centre and the star is 40 high, so it spans
    // 80 to 120, clear of the card's top edge at 65. The tap lands on the star and not on the
    // card's face.
    TapOn("Canvas/Card/Star");
    ASSERT_NE(FloatingText::Instance(), nullptr);
    std::vector<std::string> shown;
    // Passing true includes inactive items, so items that are not in use are found too;
    // IsPlaying() then keeps the ones being shown. Exactly one text must remain.
    for (auto* item : FloatingText::Instance()->GetComponentsInChildren<FloatingTextItem>(true))
        if (item->IsPlaying()) shown.push_back(item->TextElement()->text);
    EXPECT_EQ(shown, std::vector<std::string>{"已收藏"});
    EXPECT_TRUE(selected.empty());
}

} // namespace
