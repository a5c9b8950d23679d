// The sentence builder: a step's slots and shuffled cards, placing and taking back words, the
// all-filled rule in both modes, the verdict without a verifier (observers of the check only
// watch), the feedback text, redo and the speak panel.
#include "tests/support/Level1BuilderScene.h"

#include "engine/core/Log.h"

#include <algorithm>

using namespace engine;
using namespace level1test;

namespace {

// Exercises the builder through taps on cards, slots and buttons, and calls Setup or
// OnWordSelected directly where a test needs its own words or a selection no tap could make.
// Unless a test passes other lists, the right sentence is 她 穿 红色 and the bank adds 蓝色 and 黑色 as
// wrong choices.
class SentenceBuilderTest : public BuilderTest {
protected:
    // Gives the characters in the order of Cards(), so a comparison with the authored list tells
    // whether the cards were shuffled.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (auto* c : builder->Cards())
            shown.push_back(c->Character());
        return shown;
    }
};

TEST_F(SentenceBuilderTest, AStepGivesOneSlotPerWordAndEveryCardInShuffledOrder) {
    ASSERT_NE(Load(), nullptr);
    auto slots = builder->Slots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(builder->SlotsContainer()->ChildCount(), 3u) << "the scene's placeholder is gone";
    // Scale 1.05 is the active look. On a fresh step slot 0 alone has it, since it takes the first
    // word.
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1.05f);
    EXPECT_FLOAT_EQ(slots[1]->Background()->rectTransform()->localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(slots[2]->Background()->rectTransform()->localScale.x, 1.0f);
    // The sorted copies check that the shuffle neither drops nor doubles a card; the unsorted one
    // keeps the order for the seed comparison further down.
    std::vector<std::string> shown = Shown(), sorted = Shown(),
                             expected = {"她", "穿", "红色", "蓝色", "黑色"};
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(builder->CorrectCharacters(), (std::vector<std::string>{"她", "穿", "红色"}));
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_FALSE(builder->SpeakPanel()->activeSelf());
    EXPECT_EQ(Get<Label>("Canvas/Builder/Title")->text, "她穿什么？");

    // The shuffle follows the seed: the same seed gives the same order, and the orders of many
    // seeds are not all the authored one.
    Random::SetSeed(7);
    builder->Setup("她穿什么？", nullptr, CorrectWords(), AllWords(), "");
    // Holds only if the shuffle inside Load also started from seed 7, so a random draw added
    // before either shuffle breaks it.
    EXPECT_EQ(Shown(), shown);
    int reordered = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Random::SetSeed(seed);
        builder->Setup("她穿什么？", nullptr, CorrectWords(), AllWords(), "");
        if (Shown() != std::vector<std::string>{"她", "穿", "红色", "蓝色", "黑色"}) ++reordered;
    }
    // Five cards have 120 orders, so a seed may hit the authored one by chance. Up to two of the
    // eight seeds may do so before this fails.
    EXPECT_GE(reordered, 6);
}

TEST_F(SentenceBuilderTest, WordsGoToTheFirstEmptySlotAndCheckWaitsForTheLast) {
    ASSERT_NE(Load(), nullptr);
    TapCard("她");
    EXPECT_TRUE(CardFor("她")->IsUsed());
    EXPECT_FALSE(VerifyEnabled());
    TapCard("她"); // a used card ignores the tap
    // An empty slot reads as an empty string, so the list has one entry per slot however few words
    // are placed.
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"她", "", ""}));
    TapCard("穿");
    EXPECT_FALSE(VerifyEnabled());
    TapCard("蓝色");
    EXPECT_TRUE(VerifyEnabled());
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"她", "穿", "蓝色"}));
    // These pointers are used again after words are taken back and after the redo, which works
    // because both empty the slots in place; Setup, in contrast, replaces them.
    auto slots = builder->Slots();
    EXPECT_EQ(slots[2]->Character(), "蓝色");
    EXPECT_EQ(slots[2]->PinyinText()->text, "lán sè");
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1.0f)
        << "a filled slot is not enlarged";
    TapCard("黑色"); // no empty slot left
    EXPECT_FALSE(CardFor("黑色")->IsUsed());

    // Taking a word back frees its card and leaves the slot without the active look; redo
    // empties everything and gives slot 0 the active look again.
    TapSlot(0);
    // The words behind the emptied slot don't move up: the gap stays at index 0, and 黑色 lands
    // there below instead of at the end.
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", "穿", "蓝色"}));
    EXPECT_FALSE(slots[0]->IsFilled());
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1.0f);
    EXPECT_FALSE(CardFor("她")->IsUsed());
    EXPECT_FALSE(VerifyEnabled());
    TapSlot(0); // an empty slot ignores the tap
    TapCard("黑色");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"黑色", "穿", "蓝色"}));
    TapOn("Canvas/Builder/Redo");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", "", ""}));
    for (auto* card : builder->Cards())
        EXPECT_FALSE(card->IsUsed()) << card->Character();
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1.05f);
    EXPECT_FALSE(VerifyEnabled());
}

// Selection goes by character, not by card: placing 的 once uses up both of its cards. The third
// slot then can't be filled from this bank, so the check stays disabled.
TEST_F(SentenceBuilderTest, AWordThatOccursTwiceIsPlacedOnceAndItsCardsAreUsedTogether) {
    const std::vector<WordOption> correct = {Word("的", "de"), Word("红色", "hóng sè"), Word("的", "de")};
    ASSERT_NE(Load({}, correct, {Word("的", "de"), Word("红色", "hóng sè"), Word("的", "de")}), nullptr);
    TapCard("的");
    int used = 0;
    for (auto* card : builder->Cards())
        if (card->Character() == "的") used += card->IsUsed() ? 1 : 0;
    EXPECT_EQ(used, 2);
    builder->OnWordSelected("的"); // refused even when raised by code
    TapCard("红色");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"的", "红色", ""}));
    EXPECT_FALSE(VerifyEnabled());
}

// The slot's data is looked up by character in the whole word list, and the first record in the
// authored order wins, wherever the shuffle put its card. The titles tell the two records apart,
// and the right-sentence entry carries neither of them, so the data can't have come from there.
TEST_F(SentenceBuilderTest, TwoRecordsOfOneCharacterFillTheSlotFromTheFirst) {
    std::vector<WordOption> all = {Word("红色", "hóng sè", "红色 (first)", "red"),
                                   Word("红色", "hong se", "红色 (second)", "crimson"), Word("她", "tā")};
    ASSERT_NE(Load({}, {Word("红色", "hóng sè")}, all), nullptr);
    builder->OnWordSelected("红色");
    SentenceSlotUI* slot = builder->Slots().at(0);
    EXPECT_EQ(slot->PinyinText()->text, "hóng sè");
    EXPECT_EQ(slot->Title(), "红色 (first)");
    EXPECT_EQ(Get<Label>("Canvas/Builder/Slots/SentenceSlot/HintPanel/EngWord")->text, "red");
}

// One sentence to check: feedback is the text the step is loaded with, shown is what the panel
// must make of it.
struct VerdictCase {
    std::vector<std::string> words;
    std::string feedback;
    bool right;
    std::string shown; // the feedback panel's text, when wrong
};

TEST_F(SentenceBuilderTest, WithoutAVerifierTheVerdictComesAtOnceWhoeverWatchesTheCheck) {
    // The third row has the right words in the wrong order, so position counts. The last two rows
    // show that an empty feedback text and one of only white space both fall back to 再想想！.
    const VerdictCase cases[] = {
        {{"她", "穿", "红色"}, "她穿红色的裙子。", true, ""},
        {{"她", "穿", "蓝色"}, "她穿红色的裙子。", false, "她穿红色的裙子。"},
        {{"穿", "她", "红色"}, "", false, "再想想！"},
        {{"黑色", "穿", "红色"}, "  \n", false, "再想想！"},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.words[0] + c.words[1] + c.words[2]);
        ASSERT_NE(Load({}, CorrectWords(), AllWords(), c.feedback), nullptr);
        int correct = 0, incorrect = 0;
        std::vector<std::vector<std::string>> watched;
        builder->OnCorrect.Set([&] { ++correct; });
        builder->OnIncorrect.Set([&] { ++incorrect; });
        // The level watches the first check; watching never holds the verdict back.
        builder->OnVerifyResult.Add([&](bool, std::vector<std::string> selected, std::vector<std::string>) {
            watched.push_back(selected);
        });
        Fill(c.words);
        TapVerify();
        // No frame is stepped between the tap and these checks, so the observer's call and the end
        // of the check both happen within the press itself.
        ASSERT_EQ(watched.size(), 1u);
        EXPECT_EQ(watched[0], c.words);
        EXPECT_FALSE(builder->IsVerifying());
        auto* feedback = Get<FeedbackPanel>("Canvas/Builder/Feedback");
        if (c.right) {
            EXPECT_EQ(correct, 1);
            EXPECT_EQ(VerifyText(), "Next");
            EXPECT_TRUE(VerifyEnabled());
            EXPECT_TRUE(builder->SpeakPanel()->activeSelf());
            EXPECT_FALSE(feedback->IsActive());
            // A right sentence opens no panel, so there is nothing to confirm and the rest applies
            // to wrong ones only.
            continue;
        }
        EXPECT_TRUE(feedback->IsActive());
        EXPECT_EQ(Get<Label>("Canvas/Builder/Feedback/Text")->text, c.shown);
        EXPECT_EQ(Get<Label>("Canvas/Builder/Feedback/Text")->color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(incorrect, 0) << "only the confirmation finishes a wrong check";
        TapFeedbackOk();
        Frames(40); // the panel's confirmation delay
        EXPECT_EQ(incorrect, 1);
        EXPECT_EQ(correct, 0);
        EXPECT_EQ(VerifyText(), "Check");
        EXPECT_FALSE(VerifyEnabled()) << "disabled until a slot changes";
        EXPECT_FALSE(builder->SpeakPanel()->activeSelf());
        // Takes the last word back and places the same one again: the sentence is as wrong as
        // before, yet the button comes back, because a change of a slot is what counts, not a
        // better answer.
        TapSlot(2);
        TapCard(c.words[2]);
        EXPECT_TRUE(VerifyEnabled());
    }
}

// With no panel to confirm, OnIncorrect is raised within the press, and the button still ends up
// disabled as it does after a confirmation.
TEST_F(SentenceBuilderTest, WithoutAFeedbackPanelAWrongSentenceFinishesAtOnce) {
    BuilderOptions o;
    o.feedback = false;
    ASSERT_NE(Load(o), nullptr);
    int incorrect = 0;
    builder->OnIncorrect.Set([&] { ++incorrect; });
    Fill({"她", "穿", "黑色"});
    TapVerify();
    EXPECT_EQ(incorrect, 1);
    EXPECT_FALSE(VerifyEnabled());
}

// Once the sentence was right, the button stays in its Next mode while slots change. Only the
// filled count gates it: 她 黑色 红色 is wrong, but still lets the learner go on.
TEST_F(SentenceBuilderTest, AfterARightAnswerNextFollowsTheAllFilledRule) {
    ASSERT_NE(Load(), nullptr);
    int next = 0;
    builder->OnNext.Set([&] { ++next; });
    Fill({"她", "穿", "红色"});
    TapVerify();
    ASSERT_EQ(VerifyText(), "Next");
    TapSlot(1);
    EXPECT_EQ(VerifyText(), "Next");
    EXPECT_FALSE(VerifyEnabled());
    // The disabled button swallows this tap, so OnNext isn't raised while slot 1 is empty.
    TapVerify();
    EXPECT_EQ(next, 0);
    TapCard("黑色"); // any word: the sentence is not checked again
    EXPECT_TRUE(VerifyEnabled());
    TapVerify();
    EXPECT_EQ(next, 1);

    // Redo goes back to check mode; the speak panel stays up.
    TapOn("Canvas/Builder/Redo");
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_TRUE(builder->SpeakPanel()->activeSelf());
}

TEST_F(SentenceBuilderTest, TheSpeakButtonAlwaysSpeaksTheRightSentence) {
    ASSERT_NE(Load(), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    // Capturing starts after the sentence is filled and checked, so the words spoken by those card
    // taps stay out of the expected list.
    LogCapture log;
    TapOn("Canvas/Builder/SpeakPanel/Speak");
    // The slots now read 黑色 穿 红色, while the button must still speak the joined right words.
    TapSlot(0);
    TapCard("黑色");
    TapOn("Canvas/Builder/SpeakPanel/Speak");
    // The card tap in between speaks its own word.
    EXPECT_EQ(Spoken(log), (std::vector<std::string>{"她穿红色", "黑色", "她穿红色"}));
}

TEST_F(SentenceBuilderTest, ANewStepReplacesTheSlotsAndCards) {
    ASSERT_NE(Load(), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    // Goes from three words to two after a right answer, so leftovers would show: a third slot or
    // card, the Next text or the open speak panel. Unlike redo, Setup hides the speak panel.
    builder->Setup("第二步", nullptr, {Word("蓝色", "lán sè"), Word("衬衫", "chèn shān")},
                   {Word("蓝色", "lán sè"), Word("衬衫", "chèn shān")}, "");
    Frames(1);
    EXPECT_EQ(builder->Slots().size(), 2u);
    EXPECT_EQ(builder->Cards().size(), 2u);
    EXPECT_EQ(builder->SlotsContainer()->ChildCount(), 2u);
    EXPECT_EQ(builder->WordBankContainer()->ChildCount(), 2u);
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_FALSE(builder->SpeakPanel()->activeSelf());
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
}

TEST_F(SentenceBuilderTest, WithoutTemplatesAStepShowsNoWordsAndSaysWhy) {
    BuilderOptions o;
    o.templates = false;
    // Must exist before Load, as the error is logged while the step is being set up.
    LogCapture log;
    ASSERT_NE(Load(o), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SentenceBuilder] slot or word card template is not set"));
    EXPECT_TRUE(builder->Slots().empty());
    EXPECT_TRUE(builder->Cards().empty());
    EXPECT_FALSE(VerifyEnabled()) << "three words with no slot to hold them";
}

// Passes a figure picture to Setup, where the other tests pass null, and opens the hint on a card
// that isn't placed, so that one picture holds filled slots, used cards and an open hint.
TEST_F(SentenceBuilderTest, PictureOfAStepWithTwoWordsPlacedAndAHintOpen) {
    ASSERT_NE(Load(), nullptr);
    ReadContext cx("test");
    builder->Setup("她穿什么？", Sprite::LoadContent("sprites/level1/red_skirt_figure.png", cx),
                   CorrectWords(), AllWords(), "");
    Frames(1);
    TapCard("她");
    TapCard("穿");
    Tap(CentreOf(CardFor("蓝色")->TopExpandButton()->gameObject()));
    EXPECT_TRUE(CardFor("蓝色")->HintPanel()->activeSelf());
    testsupport::Screenshot("level1_builder_step");
}

} // namespace
