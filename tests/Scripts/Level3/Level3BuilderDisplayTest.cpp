// Level 3's sentence builder showing the answers, the builder's side: a mode switch and a new
// step end a running display so that its speech acts on nothing later, and a step without
// answers speaks nothing.
#include "tests/Scripts/Level3/DisplayBuilderScene.h"

using namespace engine;
using namespace level3test;

namespace {

class Level3BuilderDisplayTest : public DisplayBuilderTest {};

TEST_F(Level3BuilderDisplayTest, AModeSwitchEndsARunningDisplayAndItsSpeechActsOnNothingLater) {
    host.HandleSpeech([](fakes::FakeHttpExchange& ex) { ex.Silence(); });
    ASSERT_NE(Load({}, Step{}, /*sentenceMode=*/false), nullptr);
    builder->OnSpeakSentence(); // in Voice mode: every card greys while the display waits
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, true}));
    TapOn(P("ModeSwitch")); // into Sentence mode, which runs no redo
    EXPECT_FALSE(builder->IsDisplayRunning());
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    TapCard("红色");
    Frames(21 * 64, STEP); // past the guard of the old display
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"红色", ""}));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"红色", ""}));

    // Into Voice mode during a display: the words come back, then the switch empties the blanks.
    builder->OnSpeakSentence();
    TapOn(P("ModeSwitch"));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    Frames(21 * 64, STEP);
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
}

TEST_F(Level3BuilderDisplayTest, ANewStepEndsTheDisplayOfTheOldOne) {
    ASSERT_NE(Load(), nullptr);
    WatchFacade();
    builder->OnWordSelected("红色");
    builder->OnSpeakSentence();
    SetUpStep(Step{}); // before the audio starts
    EXPECT_FALSE(builder->IsDisplayRunning());
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    Frames(40, STEP);
    // The old sentence's start and end touched nothing of the new step, and its word stayed behind.
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
}

TEST_F(Level3BuilderDisplayTest, AStepWithoutAnswersSpeaksNothing) {
    Step step;
    step.sentenceTemplate = "你好。";
    step.answers = {};
    ASSERT_NE(Load({}, step), nullptr);
    TapOn(P("SpeakPanel/Speak"));
    Frames(10, STEP);
    EXPECT_EQ(static_cast<int>(host.SpeechRequests().size()), 0);
    EXPECT_FALSE(builder->IsDisplayRunning());
}

} // namespace
