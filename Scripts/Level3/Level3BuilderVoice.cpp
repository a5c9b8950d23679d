// Level 3's sentence builder in Voice mode: the microphone button records on the game's
// recogniser and hands the transcript to the owner (or judges it itself); verdicts and errors go
// to the feedback panel. No state of the microphone can stick: a start the recogniser refuses
// without a word, and a stop that brings no answer within RECOGNITION_GUARD_SECONDS, both show
// the recognition failure and go idle.
#include "Level3/Level3SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

using namespace engine;

namespace {
constexpr const char* TAG = "[SentenceBuilder]";

std::string MessageFor(AsrErrorType type) {
    switch (type) {
    case AsrErrorType::NoMicDevice:
        return "No microphone detected. Check your device and try again.";
    case AsrErrorType::MicPermissionDenied:
        return "Microphone permission required. Enable it in system settings and try again.";
    case AsrErrorType::NoRecording:
        return "No audio captured. Please try again.";
    case AsrErrorType::RecognitionFailed:
        break;
    }
    return "Recognition failed. Please try again.";
}

// Trimmed, without the seven marks a spoken sentence cannot carry.
std::u16string Normalize(const std::string& text) {
    std::u16string out;
    for (char16_t c : Text::ToUtf16(Text::Trim(text))) {
        switch (c) {
        case u'\uFF0C':
        case u'\u3002':
        case u'\uFF01':
        case u'\uFF1F':
        case u'\u3001':
        case u'"':
        case u'\'':
            continue;
        default:
            out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
        }
    }
    return out;
}
} // namespace

void Level3SentenceBuilder::FindRecognizer() {
    asr_.Reset(GameManager::Service(&GameManager::Recognizer));
}

bool Level3SentenceBuilder::CompareVoiceResult(const std::string& transcript,
                                               const std::string& fullSentence) {
    if (transcript.empty() || fullSentence.empty()) return false;
    return Normalize(transcript) == Normalize(fullSentence);
}

void Level3SentenceBuilder::OnVoiceInputClick() {
    if (!asr_) {
        Log::Warning(std::string(TAG) + " No VolcengineAsrManager found");
        return;
    }
    if (isRecording_)
        StopVoiceRecording();
    else
        StartVoiceRecording();
}

void Level3SentenceBuilder::SubscribeRecognizer() {
    UnsubscribeRecognizer();
    if (SpeechRecognizer* asr = asr_.Get()) {
        // Bound to this builder: the recogniser outlives it and never calls a destroyed one.
        asr->OnResult.Add(this, &Level3SentenceBuilder::OnVoiceResult);
        asr->OnError.Add(this, &Level3SentenceBuilder::OnVoiceError);
    }
}

void Level3SentenceBuilder::UnsubscribeRecognizer() {
    if (SpeechRecognizer* asr = asr_.Get()) {
        asr->OnResult.Remove(this, &Level3SentenceBuilder::OnVoiceResult);
        asr->OnError.Remove(this, &Level3SentenceBuilder::OnVoiceError);
    }
}

void Level3SentenceBuilder::StartVoiceRecording() {
    // The speech stops without a finish event: nothing may stay waiting for one.
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Stop();
    DropSpeechWaits();
    ClearSlotsAndRestoreCards();
    SubscribeRecognizer();
    SpeechRecognizer* asr = asr_.Get();
    isRecording_ = true;
    const int serial = ++recognitionSerial_;
    asr->StartRecording();
    if (!isRecording_ || serial != recognitionSerial_) return; // its error has been shown
    if (!asr->IsRecording()) {
        // A recogniser still busy with an earlier recognition refuses without an event.
        Log::Warning(std::string(TAG) + " The recogniser did not start recording");
        OnVoiceError(AsrErrorType::RecognitionFailed, "");
        return;
    }
    ShowRecordingState();
    StartCoroutine(AutoStop(serial));
}

Routine Level3SentenceBuilder::AutoStop(int serial) {
    co_await WaitForSeconds(AUTO_STOP_SECONDS);
    // Past this the microphone hears nothing more; the learner need not find the button.
    if (isRecording_ && serial == recognitionSerial_) StopVoiceRecording();
}

void Level3SentenceBuilder::ShowRecordingState() {
    if (Button* b = _speakButton.Get()) b->interactable = false;
    if (Button* b = _modeSwitchButton.Get()) b->interactable = false;
    if (Label* l = _modeSwitchLabel.Get()) l->color = DISABLED_LABEL_COLOR;
    if (Button* b = _voiceInputButton.Get()) b->interactable = true;
    if (Image* img = _voiceInputButtonImage.Get()) img->color = RECORDING_MIC_COLOR;
    if (Label* t = _recordText.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(RECORDING_TEXT);
    }
}

void Level3SentenceBuilder::StopVoiceRecording() {
    if (!isRecording_) return;
    isRecording_ = false;
    if (Button* b = _voiceInputButton.Get()) b->interactable = false;
    if (Label* t = _recordText.Get()) t->SetText(RECOGNIZING_TEXT);
    awaitingRecognition_ = true;
    const int serial = ++recognitionSerial_;
    if (SpeechRecognizer* asr = asr_.Get()) asr->StopRecordingAndRecognize();
    if (awaitingRecognition_ && serial == recognitionSerial_) StartCoroutine(GuardRecognition(serial));
}

Routine Level3SentenceBuilder::GuardRecognition(int serial) {
    co_await WaitForSeconds(RECOGNITION_GUARD_SECONDS);
    if (!awaitingRecognition_ || serial != recognitionSerial_) co_return;
    Log::Warning(std::string(TAG) + " No recognition result within 50 s");
    // A late answer of this recognition must not land on the next attempt.
    UnsubscribeRecognizer();
    OnVoiceError(AsrErrorType::RecognitionFailed, "");
}

void Level3SentenceBuilder::OnVoiceResult(std::string text) {
    if (!awaitingRecognition_) return;
    awaitingRecognition_ = false;
    ++recognitionSerial_;
    voiceTranscript_ = text;
    UnsubscribeRecognizer();
    if (Label* t = _recordText.Get()) t->SetText(EVALUATING_TEXT);
    const std::string sentence = BuildFullSentence();
    if (OnVoiceTranscript) {
        OnVoiceTranscript(voiceTranscript_, sentence);
        return;
    }
    if (CompareVoiceResult(voiceTranscript_, sentence)) {
        // No panel to confirm on this road: the controls come back at once, or nothing would
        // unlock them for the next step.
        UnlockControls();
        FillCorrectAnswersIntoSlots();
        FinishVerify(true);
        return;
    }
    ShowPanelOrResolve(MISMATCH_PREFIX + voiceTranscript_, std::nullopt, false);
}

void Level3SentenceBuilder::OnVoiceError(AsrErrorType type, std::string error) {
    if (!isRecording_ && !awaitingRecognition_) return; // not this builder's attempt, or one given up
    isRecording_ = false;
    awaitingRecognition_ = false;
    ++recognitionSerial_;
    ResetVoiceUI();
    std::string message = MessageFor(type);
    if (!error.empty()) message += "\n(" + error + ")";
    ShowPanelOrResolve(message, std::nullopt, false);
}

void Level3SentenceBuilder::ShowVoiceFeedback(const std::string& message, bool passed) {
    ShowPanelOrResolve(message, passed ? PASS_COLOR : FAIL_COLOR, passed);
}

void Level3SentenceBuilder::ShowPanelOrResolve(const std::string& message, std::optional<Color> color,
                                               bool passed) {
    pendingIsCorrect_ = passed;
    if (FeedbackPanel* panel = _feedbackPanel.Get()) {
        panel->Show(message, color);
        return;
    }
    // Without a panel there is nothing to confirm: the verdict takes effect at once.
    OnFeedbackConfirm();
}

void Level3SentenceBuilder::ResetVoiceUI() {
    if (Button* b = _voiceInputButton.Get()) {
        b->interactable = true;
        if (Image* img = _voiceInputButtonImage.Get()) img->color = IDLE_MIC_COLOR;
    }
    if (Label* t = _recordText.Get()) t->gameObject().SetActive(false);
}
