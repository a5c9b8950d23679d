#pragma once
// Level 3's sentence builder in Voice mode: the microphone button records on the game's
// recogniser and hands the transcript to the builder; recognition errors become one message for
// the feedback panel. No state of the microphone can stick: a start the recogniser refuses
// without a word, and a stop that brings no answer within RECOGNITION_GUARD_SECONDS, both count
// as a failed recognition and go idle. The builder holds one and lends it its microphone button,
// the button's picture and the record text; what the builder does around a recording comes
// through the callbacks.
#include "Audio/SpeechRecognizer.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class BuilderVoiceInput {
public:
    static constexpr const char* RECORDING_TEXT = "Recording...Click to stop";
    static constexpr const char* RECOGNIZING_TEXT = "Recognizing...";
    static constexpr const char* EVALUATING_TEXT = "Evaluating...";
    static constexpr engine::Color IDLE_MIC_COLOR{1, 1, 1, 1};
    static constexpr engine::Color RECORDING_MIC_COLOR{0.7f, 0.7f, 0.7f, 1};
    // The longest wait for the recogniser's answer after a stop: sending has no limit of its own.
    static constexpr float RECOGNITION_GUARD_SECONDS = 50;
    // The recogniser keeps at most this much of a recording: a recording stops by itself then.
    static constexpr float AUTO_STOP_SECONDS = SpeechRecognizer::RECORD_SECONDS;

    struct Callbacks {
        std::function<void()> beforeRecording; // a recording is about to start
        std::function<void()> onRecording;     // it started: the builder locks its other controls
        std::function<void(const std::string&)> onTranscript;
        std::function<void(const std::string&)> onFailure; // the message to show
    };

    // owner runs the guards and owns the event handlers; the references are the builder's.
    void Bind(engine::Component& owner, engine::Ref<engine::Button> button,
              engine::Ref<engine::Image> buttonImage, engine::Ref<engine::Label> recordText,
              Callbacks callbacks);
    // Finds the game's recogniser (none: a tap only logs that there is none).
    void FindRecognizer();
    // The microphone button: starts a recording, or stops it and has it recognised.
    void OnClick();
    // The owner goes: a recording of its own is dropped and no answer reaches it.
    void Shutdown();
    // Forgets the attempt (a mode switch): not recording, no transcript, the idle look.
    void Forget();
    // The idle look: the button pressable and white, no record text.
    void ResetUI();

    bool IsRecording() const { return isRecording_; }
    const std::string& Transcript() const { return transcript_; }

private:
    void StartRecording();
    void StopRecording();
    void OnResult(std::string text);
    void OnError(AsrErrorType type, std::string error);
    void Subscribe();
    void Unsubscribe();
    void ShowRecordingState();
    engine::Routine GuardRecognition(int serial);
    engine::Routine AutoStop(int serial);

    engine::Component* owner_ = nullptr;
    engine::Ref<engine::Button> button_;
    engine::Ref<engine::Image> buttonImage_;
    engine::Ref<engine::Label> recordText_;
    Callbacks callbacks_;

    engine::Ref<SpeechRecognizer> asr_;
    engine::HandlerId resultHandler_ = 0;
    engine::HandlerId errorHandler_ = 0;
    bool isRecording_ = false;
    bool awaitingRecognition_ = false;
    int recognitionSerial_ = 0;
    std::string transcript_;
};
