// Level 3's answer display, driven through the builder on the speech fake: the speak button's
// timeline (words put aside, answers fading in with the audio and out after it, words back in
// their blanks and visible), the same without speech and when no speech event comes, a second
// press, and the view-answer sequence.
#include "tests/Scripts/Level3/DisplayBuilderScene.h"

using namespace engine;
using namespace level3test;

namespace {

class AnswerDisplayTest : public DisplayBuilderTest {};

TEST_F(AnswerDisplayTest, TheSpokenSentenceShowsTheAnswersInTimeAndGivesTheWordsBack) {
    ASSERT_NE(Load(), nullptr);
    WatchFacade();
    builder->OnWordSelected("红色");
    builder->OnWordSelected("蓝色");
    TapOn(P("SpeakPanel/Speak"));
    // At once: the words leave the blanks and every card greys.
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(PumpUntil([&] { return started > 0; }));
    // Answer 0 fades in from the start, answer 1 0.15 s later.
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", ""}));
    EXPECT_LT(Alpha(0), 0.2f);
    StepTo(startedAt, 0.14);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", ""}));
    StepTo(startedAt, 0.16);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", "红色"}));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""})) << "shown, not placed";
    StepTo(startedAt, 0.5);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    EXPECT_FLOAT_EQ(PinyinAlpha(1), 1);
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, true}));
    // The end of the playback (1.5 s + 0.2 s) fades them out 0.15 s apart.
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    EXPECT_NEAR(finishedAt - startedAt, 1.7, 0.02);
    StepTo(finishedAt, 0.1);
    EXPECT_LT(Alpha(0), 1);
    EXPECT_FLOAT_EQ(Alpha(1), 1);
    StepTo(finishedAt, 0.28);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", "红色"})) << "the last fade still runs";
    // 0.15 s after the last fade began, the learner's words stand in their own blanks again,
    // fully visible although that fade would have run on.
    StepTo(finishedAt, 0.32);
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"红色", "蓝色"}));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"红色", "蓝色"}));
    StepTo(finishedAt, 0.8);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    EXPECT_FLOAT_EQ(Alpha(1), 1);
    EXPECT_FLOAT_EQ(PinyinAlpha(1), 1);
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(VerifyEnabled());
    EXPECT_FALSE(builder->IsDisplayRunning());
}

TEST_F(AnswerDisplayTest, WithoutSpeechOrItsEventsTheDisplayStillEnds) {
    struct Row {
        const char* name;
        bool credentials;
        bool silentServer;
        float wordsBackAfter; // game time after the press
    };
    const Row rows[] = {
        {"speech refused: start and end at once", false, false, 0.3f},
        {"a server that never answers: the guard", true, true, 20.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        ResetInput();
        SetCredentials(row.credentials);
        if (row.silentServer) host.HandleSpeech([](fakes::FakeHttpExchange& ex) { ex.Silence(); });
        ASSERT_NE(Load(), nullptr);
        builder->OnWordSelected("蓝色");
        const double pressed = Time::timeAsDouble();
        builder->OnSpeakSentence();
        // A second press during the display keeps what the first one put aside.
        builder->OnSpeakSentence();
        EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, true}));
        StepTo(pressed, row.wordsBackAfter - 0.05f);
        EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
        StepTo(pressed, row.wordsBackAfter + 0.05f);
        EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"蓝色", ""}));
        EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", ""}));
        EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, false, false}));
        EXPECT_FALSE(builder->IsDisplayRunning());
    }
}

TEST_F(AnswerDisplayTest, ViewAnswerShowsTheAnswersForAMomentAndLeavesTheBlanksEmpty) {
    SetCredentials(false);
    ASSERT_NE(Load(), nullptr);
    for (int i = 0; i < 2; ++i) {
        builder->OnRedo();
        TapCard("黄色");
        TapCard("蓝色");
        TapVerify();
        TapOk();
    }
    ASSERT_TRUE(Shown("SpeakPanel/ViewAnswer"));
    const double pressed = Time::timeAsDouble();
    TapOn(P("SpeakPanel/ViewAnswer"));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false})) << "cards stay usable";
    StepTo(pressed, 0.17);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", "红色"}));
    // Fade-in 2 × 0.15 s, hold 0.8 s, then fade-out: still shown at 1.0 s.
    StepTo(pressed, 1.05);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    // A card placed during the display: its slot shows it until the display clears the line.
    builder->OnWordSelected("黄色");
    StepTo(pressed, 1.3);
    EXPECT_LT(Alpha(1), 1);
    StepTo(pressed, 1.45);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""})) << "slots and selection agree";
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_FALSE(builder->IsDisplayRunning());
}

} // namespace
