// Level 3's sentence builder in Voice mode, on the disk microphone and the recognition fake: the
// states of the microphone and their texts, the owner's verdicts and their confirmation, the
// recogniser's errors, a busy recogniser, a stop that brings no answer, the builder's own
// comparison, a verdict without a feedback panel, and a builder destroyed while recording.
#include "tests/Scripts/Level3/BuilderScene.h"

#include "Audio/TtsRouter.h"
#include "Audio/VolcengineAsrManager.h"
#include "Core/GameManager.h"

using namespace engine;
using namespace level3test;
using fakes::AsrReply;

namespace {

const std::string SENTENCE = "她穿蓝色的衬衫和红色的短裙。";
const Color GREY_MIC{0.7f, 0.7f, 0.7f, 1};

class Level3BuilderVoiceTest : public BuilderTest {
protected:
    Level3SentenceBuilder* LoadVoice(const SceneOptions& o = {}) {
        Level3SentenceBuilder* b = Load(o, Step{}, /*sentenceMode=*/false);
        if (b) {
            b->OnNext.Set([this] { calls.push_back("next"); });
            b->OnCorrect.Set([this] { calls.push_back("correct"); });
            b->OnIncorrect.Set([this] { calls.push_back("incorrect"); });
            modeLabelColour = LabelAt("ModeSwitch/Label")->color;
        }
        return b;
    }
    void OwnerJudges() {
        builder->OnVoiceTranscript.Set([this](std::string transcript, std::string sentence) {
            heard.emplace_back(transcript, sentence);
        });
    }
    VolcengineAsrManager* Asr() const { return Get<VolcengineAsrManager>("GameManager/Recognizer"); }
    void TapMic() { TapOn(P("Mic")); }
    // First tap, a quarter of a second of the tone, second tap.
    void Record() {
        TapMic();
        ASSERT_TRUE(RecordFor(4000));
        TapMic();
    }
    bool MicEnabled() const { return Get<Button>(P("Mic"))->interactable; }
    Color MicColour() const { return Get<Image>(P("Mic"))->color; }
    std::string RecordText() const { return Shown("RecordText") ? LabelAt("RecordText")->text : "(hidden)"; }
    bool ModeSwitchEnabled() const { return Get<Button>(P("ModeSwitch"))->interactable; }
    bool SpeakEnabled() const { return Get<Button>(P("SpeakPanel/Speak"))->interactable; }
    void ExpectIdle() {
        EXPECT_TRUE(MicEnabled());
        EXPECT_EQ(MicColour(), (Color{1, 1, 1, 1}));
        EXPECT_EQ(RecordText(), "(hidden)");
    }
    void ExpectUnlocked() {
        EXPECT_TRUE(ModeSwitchEnabled());
        EXPECT_EQ(LabelAt("ModeSwitch/Label")->color, modeLabelColour);
        EXPECT_TRUE(SpeakEnabled());
    }

    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<std::string> calls;
    Color modeLabelColour;
};

TEST_F(Level3BuilderVoiceTest, AFullAttemptGoesThroughTheMicrophoneStatesToTheOwnersVerdict) {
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

TEST_F(Level3BuilderVoiceTest, RecognitionFailuresShowTheirMessageAndCountAsAFailedAttempt) {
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

TEST_F(Level3BuilderVoiceTest, TheMicrophoneNeverSticks) {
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

TEST_F(Level3BuilderVoiceTest, ARecordingStopsByItselfAfterThirtySeconds) {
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

TEST_F(Level3BuilderVoiceTest, WithoutAnOwnersHandlerTheBuilderComparesItself) {
    // A match: the answers show, the sentence is spoken, and "Next" appears to move on by.
    ASSERT_NE(LoadVoice(), nullptr);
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
    ASSERT_TRUE(PumpUntil([&] { return SlotTexts() == std::vector<std::string>{"蓝色", "红色"}; }));
    EXPECT_TRUE(host.WaitRecognitionIdle());
    TapMic(); // the learner records again before the sentence has ended
    EXPECT_TRUE(builder->IsRecording());
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    Frames(21 * 64, STEP); // past any finish event and the guard
    EXPECT_FALSE(builder->IsNextMode());
    EXPECT_FALSE(Shown("Verify"));
    EXPECT_TRUE(calls.empty());
    Asr()->CancelRecording();
}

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
    builder = nullptr;
    Frames(1, STEP);
    EXPECT_FALSE(asr->IsRecording()) << "the recogniser outlives the builder, the recording does not";
    asr->StartRecording(); // free for the next user
    EXPECT_TRUE(asr->IsRecording());
    asr->CancelRecording();
}

TEST_F(Level3BuilderVoiceTest, WithoutARecogniserTheMicrophoneOnlyWarns) {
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
