// Level 3's sentence builder in Voice mode, the builder's side of the microphone: its own
// comparison when no owner judges, a verdict without a feedback panel, and what a first tap ends
// (the wait for "Next", a speak display), and a builder destroyed while recording.
#include "tests/Scripts/Level3/VoiceBuilderScene.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

using namespace engine;
using namespace level3test;
using fakes::AsrReply;

namespace {

class Level3BuilderVoiceTest : public VoiceBuilderTest {};

TEST_F(Level3BuilderVoiceTest, WithoutAnOwnersHandlerTheBuilderComparesItself) {
    // A match: the answers show, the sentence is spoken, and "Next" appears to move on by.
    ASSERT_NE(LoadVoice(), nullptr);
    // Differs from SENTENCE by an added full-width comma and the missing 。 at the end, and still
    // has to match: the comparison passes over these marks.
    host.Recognition().Script({AsrReply::Final("她穿蓝色的衬衫，和红色的短裙")});
    Record();
    ASSERT_TRUE(PumpUntil([&] { return Shown("Verify") && VerifyText() == "Next"; }));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", "红色"}));
    EXPECT_TRUE(VerifyEnabled());
    ExpectIdle(); // nothing to confirm on this road: the controls are back for the next step
    ExpectUnlocked();
    TapVerify();
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "correct"}));
    EXPECT_TRUE(host.WaitRecognitionIdle());

    // A mismatch: the transcript in red; confirming lets the learner try again.
    Reset();
    ResetInput();
    UseMicrophone();
    ASSERT_NE(LoadVoice(), nullptr);
    calls.clear();
    // The same words with an ASCII comma in place of the full-width one. That mark is not passed
    // over, so this is a mismatch.
    host.Recognition().Script({AsrReply::Final("她穿蓝色的衬衫,和红色的短裙")});
    Record();
    ASSERT_TRUE(PumpUntil([&] { return Shown("Feedback"); }));
    EXPECT_EQ(FeedbackText(), "你朗读的句子：她穿蓝色的衬衫,和红色的短裙");
    EXPECT_EQ(FeedbackColor(), (Color{1, 0, 0, 1}));
    TapOk();
    EXPECT_EQ(calls, (std::vector<std::string>{"incorrect"}));
    ExpectIdle();
}

TEST_F(Level3BuilderVoiceTest, AFirstTapWhileTheRightSentenceIsSpokenDropsTheWaitForNext) {
    ASSERT_NE(LoadVoice(), nullptr);
    host.Recognition().Script({AsrReply::Final(SENTENCE)});
    Record();
    // The answers appear before "Next" does, so this catches the builder while it is still waiting
    // for the end of the sentence.
    ASSERT_TRUE(PumpUntil([&] { return SlotTexts() == std::vector<std::string>{"蓝色", "红色"}; }));
    EXPECT_TRUE(host.WaitRecognitionIdle());
    TapMic(); // the learner records again before the sentence has ended
    EXPECT_TRUE(builder->IsRecording());
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    // The wait must also stay below the thirty seconds after which a recording stops by itself;
    // otherwise a recognition result could arrive and disturb the checks.
    Frames(21 * 64, STEP); // past any finish event and the guard
    EXPECT_FALSE(builder->IsNextMode());
    EXPECT_FALSE(Shown("Verify"));
    EXPECT_TRUE(calls.empty());
    Asr()->CancelRecording();
}

// With no panel there is no OK to tap, so the verdict has to run its callbacks and free the
// controls straight away.
TEST_F(Level3BuilderVoiceTest, WithoutAFeedbackPanelAVerdictStillResolves) {
    SceneOptions o;
    o.feedback = false;
    struct Row {
        const char* name;
        bool owner;
        bool passed;
        std::string transcript;
        std::vector<std::string> calls;
        std::vector<std::string> slots;
    };
    const Row rows[] = {
        {"owner's pass", true, true, SENTENCE, {"next", "correct"}, {"蓝色", "红色"}},
        {"owner's fail", true, false, SENTENCE, {"incorrect"}, {"", ""}},
        {"own mismatch", false, false, "不对", {"incorrect"}, {"", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        ResetInput();
        UseMicrophone();
        ASSERT_NE(LoadVoice(o), nullptr);
        calls.clear();
        heard.clear();
        if (row.owner) OwnerJudges();
        host.Recognition().Script({AsrReply::Final(row.transcript)});
        Record();
        // The owner's rows wake on the transcript, with the verdict still to be given; the
        // builder's own mismatch wakes on the "incorrect" call, as nobody else is asked.
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty() || !calls.empty(); }));
        if (row.owner) builder->ShowVoiceFeedback("评语", row.passed);
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(SlotTexts(), row.slots);
        ExpectIdle();
        ExpectUnlocked();
        host.WaitRecognitionIdle();
    }
}

TEST_F(Level3BuilderVoiceTest, TheFirstTapEndsASpeakDisplayAndDestroyingTheBuilderEndsItsRecording) {
    ASSERT_NE(LoadVoice(), nullptr);
    int started = 0;
    GameManager::Instance()->Tts()->OnAudioStarted.Add([&] { ++started; });
    builder->OnSpeakSentence();
    ASSERT_TRUE(PumpUntil([&] { return started > 0; }));
    // The second answer starts its fade a little after the first, so one filled blank proves that
    // the display is still under way when the tap comes.
    ASSERT_EQ(SlotTexts(), (std::vector<std::string>{"蓝色", ""}));
    TapMic();
    EXPECT_TRUE(builder->IsRecording());
    EXPECT_FALSE(builder->IsDisplayRunning());
    EXPECT_FALSE(GameManager::Instance()->Tts()->IsSpeaking());
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    Frames(3 * 64, STEP); // no fade of the stopped display comes back
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));

    VolcengineAsrManager* asr = Asr();
    ASSERT_TRUE(asr->IsRecording());
    GameObject::Destroy(&builder->gameObject());
    // The fixture's pointer is dropped together with the object, so nothing can use it after the
    // destruction.
    builder = nullptr;
    Frames(1, STEP);
    EXPECT_FALSE(asr->IsRecording()) << "the recogniser outlives the builder, the recording does not";
    // A recogniser that is still busy refuses a start, so a start that succeeds shows that the
    // destroyed builder left no recognition pending.
    asr->StartRecording(); // free for the next user
    EXPECT_TRUE(asr->IsRecording());
    asr->CancelRecording();
}

} // namespace
