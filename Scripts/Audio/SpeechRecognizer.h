#pragma once
// What the learning scenes need of the speech recogniser: start a recording, stop it and have it
// recognised, or drop it; the outcome comes through OnResult (a transcript, never blank) or
// OnError. The scene that holds the game manager places the recogniser (VolcengineAsrManager)
// on the manager's object or a child; scenes reach it as GameManager::Recognizer() and never
// include the recogniser's own header.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

enum class AsrErrorType { NoMicDevice = 0, MicPermissionDenied = 1, NoRecording = 2, RecognitionFailed = 3 };

class SpeechRecognizer : public engine::Component {
public:
    // A recording keeps at most this much; the microphone hears nothing after it.
    static constexpr int RECORD_SECONDS = 30;

    // An error may come inside the call (no microphone); a recogniser already recording or
    // recognising refuses without an event.
    virtual void StartRecording() = 0;
    // Ends a recording and has it recognised: exactly one OnResult or OnError follows, later or
    // inside the call. Without a recording nothing happens.
    virtual void StopRecordingAndRecognize() = 0;
    // Ends the recording without recognising it; no event follows.
    virtual void CancelRecording() = 0;
    virtual bool IsRecording() const = 0;

    engine::Event<std::string>& OnResult;
    engine::Event<AsrErrorType, std::string>& OnError;

protected:
    // The events live where the recogniser's work can raise them, also after its component has
    // gone.
    SpeechRecognizer(engine::Event<std::string>& onResult, engine::Event<AsrErrorType, std::string>& onError)
        : OnResult(onResult), OnError(onError) {}
};
