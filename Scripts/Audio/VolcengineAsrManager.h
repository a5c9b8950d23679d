#pragma once
// The streaming speech recogniser: records the learner from the microphone, then streams the
// recording to the cloud recogniser over a secure WebSocket and reports the transcript through
// OnResult, or a failure through OnError. One recording and one recognition at a time.
//
// The recognition in flight keeps its own shared state (events, flags), so it can end safely
// after the component has been destroyed: destruction cancels it, and its events still reach
// their subscribers.
//
// The handlers of a recognition's outcome run while IsProcessing is still true; it becomes false
// right after them, also when one throws. A throwing OnResult handler turns the outcome into
// OnError (RecognitionFailed); what an OnError handler throws is logged ("[ASR] OnError handler
// threw: ...") and the other handlers still hear the error. Error texts never carry a credential.
#include "Audio/SpeechRecognizer.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VolcengineAsrManager : public SpeechRecognizer {
public:
    static constexpr const char* DEFAULT_WS_URL =
        "wss://openspeech.bytedance.com/api/v3/sauc/bigmodel_nostream";
    static constexpr const char* DEFAULT_RESOURCE_ID = "volc.seedasr.sauc.duration";
    static constexpr int SAMPLE_RATE = 16000;
    static constexpr int SEND_INTERVAL_MS = 0;
    static constexpr int RECEIVE_LIMIT_MS = 30000;

    VolcengineAsrManager();
    ~VolcengineAsrManager() override;

    void StartRecording() override;
    void StopRecordingAndRecognize() override;
    void CancelRecording() override;
    bool HasCredentials() const;
    bool IsRecording() const override;
    bool IsProcessing() const;

    void OnDestroy() override;

    // The 44-byte-header 16-bit PCM WAV of the clip's first sampleCount frames (all when <= 0).
    static std::vector<uint8_t> AudioClipToWav(const engine::AudioClip& clip, int sampleCount);
    // The request the service expects first; the app key travels as a JSON string.
    static std::string BuildRequestJson(const std::string& appKey);

    struct Shared;

private:
    explicit VolcengineAsrManager(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;

public:
    // OnResult and OnError are SpeechRecognizer's.
    engine::Event<std::string>& OnDebugLog;

private:
    // Editor-set credentials ("火山引擎凭证"); the scene names environment variables for them.
    std::string _appKey;
    std::string _accessKey;
    std::string _apiKey;
    std::string _resourceId = DEFAULT_RESOURCE_ID;

    TESS_FIELDS(VolcengineAsrManager, _appKey, _accessKey, _apiKey, _resourceId)
};
