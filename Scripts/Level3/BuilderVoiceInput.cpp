/*
 * Takes one voice attempt at a time through recording and recognition to a transcript or a failure
 * message. OnClick toggles on isRecording_; StopRecording swaps that flag for
 * awaitingRecognition_, and OnResult or OnError ends the attempt and reports through the
 * callbacks. Each of these steps raises recognitionSerial_, so a timer started for an earlier step
 * finds another number and does nothing. Bind and FindRecognizer have to run before a click can
 * record.
 */
#include "Level3/BuilderVoiceInput.h"

#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
constexpr const char* TAG = "[SentenceBuilder]";

std::string MessageFor(AsrErrorType type) {
    // There is no default label, so a compiler can warn when an enumerator is not handled;
    // whatever is not matched gets the general message below.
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
} // namespace

void BuilderVoiceInput::Bind(Component& owner, Ref<Button> button, Ref<Image> buttonImage,
                             Ref<Label> recordText, Callbacks callbacks) {
    owner_ = &owner;
    button_ = std::move(button);
    buttonImage_ = std::move(buttonImage);
    recordText_ = std::move(recordText);
    callbacks_ = std::move(callbacks);
}

void BuilderVoiceInput::FindRecognizer() {
    asr_.Reset(GameManager::Service(&GameManager::Recognizer));
}

void BuilderVoiceInput::OnClick() {
    // StartRecording uses the recogniser without a test of its own and relies on this one.
    if (!asr_) {
        Log::Warning(std::string(TAG) + " No VolcengineAsrManager found");
        return;
    }
    if (isRecording_)
        StopRecording();
    else
        StartRecording();
}

void BuilderVoiceInput::Subscribe() {
    // Handlers left from an earlier attempt would otherwise deliver each event twice.
    Unsubscribe();
    if (SpeechRecognizer* asr = asr_.Get()) {
        // Bound to the owner: the recogniser outlives it and never calls a destroyed one.
        resultHandler_ = asr->OnResult.Add(owner_, [this](std::string text) { OnResult(std::move(text)); });
        errorHandler_ = asr->OnError.Add(
            owner_, [this](AsrErrorType type, std::string error) { OnError(type, std::move(error)); });
    }
}

void BuilderVoiceInput::Unsubscribe() {
    if (SpeechRecognizer* asr = asr_.Get()) {
        asr->OnResult.Remove(resultHandler_);
        asr->OnError.Remove(errorHandler_);
    }
    resultHandler_ = errorHandler_ = 0;
}

void BuilderVoiceInput::StartRecording() {
    if (callbacks_.beforeRecording) callbacks_.beforeRecording();
    Subscribe();
    SpeechRecognizer* asr = asr_.Get();
    // Set before the call, because OnError ignores errors while neither flag is set and one raised
    // inside StartRecording would be lost.
    isRecording_ = true;
    const int serial = ++recognitionSerial_;
    asr->StartRecording();
    // If the attempt has serial 1 and fails inside the call, OnError clears the flag and raises
    // the serial to 2. Going on would paint the recording look over the idle one.
    if (!isRecording_ || serial != recognitionSerial_) return; // its error has been shown
    if (!asr->IsRecording()) {
        // A recogniser still busy with an earlier recognition refuses without an event.
        Log::Warning(std::string(TAG) + " The recogniser did not start recording");
        OnError(AsrErrorType::RecognitionFailed, "");
        return;
    }
    ShowRecordingState();
    // The serial ties the timer to this recording: after a manual stop and a new start it no
    // longer matches and cannot cut the new one short.
    owner_->StartCoroutine(AutoStop(serial));
}

Routine BuilderVoiceInput::AutoStop(int serial) {
    co_await WaitForSeconds(AUTO_STOP_SECONDS);
    // Past this the microphone hears nothing more; the learner need not find the button.
    if (isRecording_ && serial == recognitionSerial_) StopRecording();
}

void BuilderVoiceInput::ShowRecordingState() {
    if (callbacks_.onRecording) callbacks_.onRecording();
    if (Button* b = button_.Get()) b->interactable = true;
    if (Image* img = buttonImage_.Get()) img->color = RECORDING_MIC_COLOR;
    if (Label* t = recordText_.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(RECORDING_TEXT);
    }
}

void BuilderVoiceInput::StopRecording() {
    if (!isRecording_) return;
    isRecording_ = false;
    // Locked so that no click starts a recording during recognition. OnResult leaves it locked
    // while the transcript is evaluated; ResetUI unlocks it.
    if (Button* b = button_.Get()) b->interactable = false;
    if (Label* t = recordText_.Get()) t->SetText(RECOGNIZING_TEXT);
    // Set before the recogniser is called, so an answer given inside the call is accepted; the
    // test below then starts no guard.
    awaitingRecognition_ = true;
    const int serial = ++recognitionSerial_;
    if (SpeechRecognizer* asr = asr_.Get()) asr->StopRecordingAndRecognize();
    if (awaitingRecognition_ && serial == recognitionSerial_)
        owner_->StartCoroutine(GuardRecognition(serial));
}

Routine BuilderVoiceInput::GuardRecognition(int serial) {
    co_await WaitForSeconds(RECOGNITION_GUARD_SECONDS);
    if (!awaitingRecognition_ || serial != recognitionSerial_) co_return;
    Log::Warning(std::string(TAG) + " No recognition result within 50 s");
    // A late answer of this recognition must not land on the next attempt.
    Unsubscribe();
    // awaitingRecognition_ is still set here, which lets OnError through to reset the look and
    // report the failure.
    OnError(AsrErrorType::RecognitionFailed, "");
}

void BuilderVoiceInput::OnResult(std::string text) {
    // A result counts only after a stop; one that arrives during a recording, or after the attempt
    // has ended, is dropped.
    if (!awaitingRecognition_) return;
    awaitingRecognition_ = false;
    ++recognitionSerial_;
    transcript_ = text;
    // Done before onTranscript: afterwards it would remove the handlers of any new attempt started
    // from that callback.
    Unsubscribe();
    if (Label* t = recordText_.Get()) t->SetText(EVALUATING_TEXT);
    if (callbacks_.onTranscript) callbacks_.onTranscript(transcript_);
}

void BuilderVoiceInput::OnError(AsrErrorType type, std::string error) {
    if (!isRecording_ && !awaitingRecognition_) return; // not this builder's attempt, or one given up
    isRecording_ = false;
    awaitingRecognition_ = false;
    ++recognitionSerial_;
    // The idle look comes back before onFailure runs, so whatever the callback does to these
    // controls is not overwritten.
    ResetUI();
    std::string message = MessageFor(type);
    // An error "timeout" adds a second line, "(timeout)"; an empty one adds nothing.
    if (!error.empty()) message += "\n(" + error + ")";
    if (callbacks_.onFailure) callbacks_.onFailure(message);
}

void BuilderVoiceInput::Shutdown() {
    // The recogniser lives on: a recording of the owner must not run on without it.
    if (SpeechRecognizer* asr = asr_.Get()) {
        // Cancels only a recording started here, not one that another user of the shared
        // recogniser is making. A recognition already under way runs on, and Unsubscribe keeps its
        // answer away.
        if (isRecording_) asr->CancelRecording();
    }
    Unsubscribe();
}

void BuilderVoiceInput::Forget() {
    isRecording_ = false;
    transcript_.clear();
    ResetUI();
}

void BuilderVoiceInput::ResetUI() {
    if (Button* b = button_.Get()) {
        b->interactable = true;
        if (Image* img = buttonImage_.Get()) img->color = IDLE_MIC_COLOR;
    }
    if (Label* t = recordText_.Get()) t->gameObject().SetActive(false);
}
