// Level 3's microphone part, driven through the builder in Voice mode on the disk microphone and
// the recognition fake: the states of the microphone and their texts up to the owner's verdict,
// the recogniser's errors and their messages, a busy recogniser, a stop that brings no answer, the
// recording's own end, and a game without a recogniser.
#include "tests/Scripts/Level3/VoiceBuilderScene.h"

using namespace engine;
using namespace level3test;
using fakes::AsrReply;

namespace {

class BuilderVoiceInputTest : public VoiceBuilderTest {};

TEST_F(BuilderVoiceInputTest, AFullAttemptGoesThroughTheMicrophoneStatesToTheOwnersVerdict) {
    struct Row {
        bool passed;
        Color colour;
        std::vector<std::string> calls;
        std::vector<std::string> slots;
    };
    const Row rows[] = {
        {true, Level3SentenceBuilder::PASS_COLOR, {"next", "correct"}, {"蓝色", "红色"}},
        {false, Level3SentenceBuilder::FAIL_COLOR, {"incorrect"}, {"", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.passed ? "pass" : "fail");
        Reset();
        ResetInput();
        UseMicrophone();
        ASSERT_NE(LoadVoice(), nullptr);
        calls.clear();
        heard.clear();
        OwnerJudges();
        host.Recognition().Script({AsrReply::Partial("她穿"), AsrReply::Final(SENTENCE)});
        ExpectIdle();

        TapMic();
        EXPECT_EQ(RecordText(), "Recording...Click to stop");
        EXPECT_TRUE(MicEnabled());
        EXPECT_EQ(MicColour(), GREY_MIC);
        EXPECT_FALSE(ModeSwitchEnabled());
        EXPECT_EQ(LabelAt("ModeSwitch/Label")->color, (Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_FALSE(SpeakEnabled());
        TapOn(P("ModeSwitch")); // not while recording
        EXPECT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Voice);
        ASSERT_TRUE(RecordFor(4000));

        TapMic();
        EXPECT_EQ(RecordText(), "Recognizing...");
        EXPECT_FALSE(MicEnabled());
        EXPECT_EQ(MicColour(), GREY_MIC);
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
        EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{SENTENCE, SENTENCE}}));
        EXPECT_EQ(RecordText(), "Evaluating...");
        EXPECT_FALSE(MicEnabled());
        EXPECT_FALSE(ModeSwitchEnabled());

        builder->ShowVoiceFeedback("<b>评语</b>：" + SENTENCE, row.passed);
        EXPECT_EQ(FeedbackText(), "<b>评语</b>：" + SENTENCE) << "shown as written";
        EXPECT_FALSE(LabelAt("Feedback/Text")->richText);
        EXPECT_EQ(FeedbackColor(), row.colour);
        EXPECT_EQ(RecordText(), "Evaluating...") << "until confirmed";
        EXPECT_TRUE(calls.empty());
        TapOk();
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(SlotTexts(), row.slots);
        ExpectIdle();
        ExpectUnlocked();
        EXPECT_EQ(builder->VoiceTranscript(), SENTENCE);
        EXPECT_TRUE(host.WaitRecognitionIdle());
        auto seen = host.Recognition().Observed();
        EXPECT_TRUE(seen.problems.empty()) << seen.problems.front();
        EXPECT_EQ(seen.handshake.Header("X-Api-App-Key"), ASR_APP_KEY);
    }
}

TEST_F(BuilderVoiceInputTest, RecognitionFailuresShowTheirMessageAndCountAsAFailedAttempt) {
    struct Row {
        const char* name;
        bool microphone;
        std::vector<AsrReply> script;
        std::string message; // the whole text: the learner's message, the recogniser's detail
    };
    const Row rows[] = {
        {"no microphone",
         false,
         {},
         "No microphone detected. Check your device and try again.\n(No microphone detected)"},
        {"an error packet",
         true,
         {AsrReply::Err(45000001, "bad audio")},
         "Recognition failed. Please try again.\n(Speech recognition failed: 火山引擎 ASR 错误 (45000001): "
         "bad "
         "audio)"},
        {"a blank transcript",
         true,
         {AsrReply::Final("")},
         "Recognition failed. Please try again.\n(No valid speech recognized)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        ResetInput();
        if (row.microphone)
            UseMicrophone();
        else
            UseNoMicrophone();
        ASSERT_NE(LoadVoice(), nullptr);
        calls.clear();
        OwnerJudges();
        host.Recognition().Script(row.script);
        if (row.microphone)
            Record();
        else
            TapMic();
        ASSERT_TRUE(PumpUntil([&] { return Shown("Feedback"); }));
        EXPECT_EQ(FeedbackText(), row.message);
        EXPECT_EQ(FeedbackColor(), (Color{1, 0, 0, 1}));
        EXPECT_TRUE(heard.empty());
        ExpectIdle(); // at once
        // A recording that ran leaves the switch and the speak button locked until confirmed; a
        // start refused at once never locked them.
        EXPECT_EQ(ModeSwitchEnabled(), !row.microphone);
        EXPECT_EQ(SpeakEnabled(), !row.microphone);
        TapOk();
        EXPECT_EQ(calls, (std::vector<std::string>{"incorrect"}));
        ExpectUnlocked();
        host.WaitRecognitionIdle();
    }
}

TEST_F(BuilderVoiceInputTest, TheMicrophoneNeverSticks) {
    host.StallRecognition(true);
    ASSERT_NE(LoadVoice(), nullptr);
    OwnerJudges();
    VolcengineAsrManager* asr = Asr();
    ASSERT_NE(asr, nullptr);

    // A stop that brings no answer: after 50 s the failure, and the microphone is free again.
    Record();
    EXPECT_EQ(RecordText(), "Recognizing...");
    const double stopped = Time::timeAsDouble();
    while (Time::timeAsDouble() - stopped < 49.9)
        Frames(1, STEP);
    EXPECT_EQ(RecordText(), "Recognizing...");
    EXPECT_FALSE(Shown("Feedback"));
    Frames(16, STEP);
    EXPECT_EQ(FeedbackText(), "Recognition failed. Please try again.");
    ExpectIdle();
    TapOk();
    EXPECT_EQ(calls, (std::vector<std::string>{"incorrect"}));

    // The recogniser is still busy with that recognition: it refuses the next start without a
    // word, and the builder says so instead of showing a recording that is not there.
    ASSERT_TRUE(asr->IsProcessing());
    TapMic();
    EXPECT_FALSE(builder->IsRecording());
    EXPECT_TRUE(Shown("Feedback"));
    EXPECT_EQ(FeedbackText(), "Recognition failed. Please try again.");
    ExpectIdle();
    TapOk();
    EXPECT_EQ(calls, (std::vector<std::string>{"incorrect", "incorrect"}));
    host.StallRecognition(false);
    host.Stop(); // the stalled connection ends; its late outcome reaches no handler of ours
    ASSERT_TRUE(PumpUntil([&] { return !asr->IsProcessing(); }));
    Frames(5, STEP);
    EXPECT_FALSE(Shown("Feedback"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(BuilderVoiceInputTest, ARecordingStopsByItselfAfterThirtySeconds) {
    ASSERT_NE(LoadVoice(), nullptr);
    OwnerJudges();
    host.Recognition().Script({AsrReply::Final(SENTENCE)});
    TapMic();
    const double started = Time::timeAsDouble();
    ASSERT_TRUE(RecordFor(4000));
    while (Time::timeAsDouble() - started < 29.0)
        Frames(1, STEP);
    EXPECT_EQ(RecordText(), "Recording...Click to stop");
    while (Time::timeAsDouble() - started < 31.0)
        Frames(1, STEP);
    EXPECT_NE(RecordText(), "Recording...Click to stop");
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front().first, SENTENCE);
    EXPECT_TRUE(host.WaitRecognitionIdle());
}

TEST_F(BuilderVoiceInputTest, WithoutARecogniserTheMicrophoneOnlyWarns) {
    SceneOptions o;
    o.recognizer = false;
    ASSERT_NE(LoadVoice(o), nullptr);
    LogCapture warned;
    TapMic();
    EXPECT_TRUE(warned.Contains("[SentenceBuilder] No VolcengineAsrManager found"));
    EXPECT_FALSE(builder->IsRecording());
    ExpectIdle();
}

} // namespace
