#pragma once
// The cloud text-to-speech client (Volcengine): one HTTPS request per text, the server-sent-event
// reply read into MP3 bytes, the MP3 loaded through a temporary file into a clip and played on
// the caller's audio source, then a finish event once the clip's length has passed. Only the
// newest request stays alive: each one that passes its checks cancels the one before it.
//
// The network half (body, headers, reply parsing) is in VolcengineTtsRequest.cpp; the playing
// half in VolcengineTtsManager.cpp.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/net/HttpClient.h"
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VolcengineTtsManager : public engine::Component {
public:
    static constexpr const char* DEFAULT_SSE_URL =
        "https://openspeech.bytedance.com/api/v3/tts/unidirectional/sse";
    static constexpr const char* DEFAULT_RESOURCE_ID = "seed-tts-2.0";
    static constexpr const char* DEFAULT_SPEAKER = "zh_female_shuangkuaisisi_uranus_bigtts";
    static constexpr int DEFAULT_SPEECH_RATE = -8;

    // The clip of a request has just started playing.
    engine::Event<std::shared_ptr<engine::AudioClip>> OnAudioReady;
    // A request failed; the message is for the learner's log (Chinese), never carries credentials.
    engine::Event<std::string> OnError;
    // The playing time of a request's clip (plus 200 ms) has passed.
    engine::Event<> OnPlaybackFinished;
    // A start or finish handler that throws fails the request (OnError, the clip plays on); what an
    // OnError handler throws is logged ("[VolcengineTts] OnError handler threw: ...") and the other
    // handlers still hear the error. IsSpeaking never depends on a handler returning.

    // Starts a request and returns when it first waits for the network. A blank `speaker` means
    // the configured `_speaker`. The errors of a blank text and of missing credentials are
    // raised before Speak returns.
    void Speak(const std::string& text, engine::AudioSource* audioSource, const std::string& speaker = "");
    // Cancels the newest request, stops `audioSource` (may be null) and clears IsSpeaking.
    void Stop(engine::AudioSource* audioSource);
    // Stored as given (no clamping) and sent by every request built afterwards.
    void SetSpeechRate(int rate) { _speechRate = rate; }
    int SpeechRate() const { return _speechRate; }
    bool IsSpeaking() const { return isSpeaking_; }

    void OnDestroy() override;

    // ---- the network half, public for tests and benchmarks ----
    struct SseResult {
        bool ok = false;
        std::vector<std::uint8_t> audio; // the MP3 bytes when ok
        std::string error;               // the failure text otherwise
    };
    static std::string EscapeJson(std::string_view s);
    static SseResult ParseSseResponse(std::string_view sseText);
    static int ExtractIntField(std::string_view json, std::string_view fieldName);
    static std::optional<std::string> ExtractStringField(std::string_view json, std::string_view fieldName);
    // The request as SynthesizeAsync sends it.
    std::string BuildRequestBody(std::string_view text, std::string_view voice) const;
    std::vector<engine::HttpHeader> BuildHeaders(const std::string& requestId) const;
    bool HasCredentials() const;

private:
    engine::Task<std::vector<std::uint8_t>> SynthesizeAsync(std::string text, std::string voice);
    static engine::Task<std::shared_ptr<engine::AudioClip>>
    LoadMp3ClipAsync(std::vector<std::uint8_t> mp3Data);
    engine::Task<void> RunRequest(std::string text, engine::Ref<engine::AudioSource> source,
                                  std::string voice, engine::CancellationToken token);
    void EndRequest(const engine::CancellationToken& token);

    bool isSpeaking_ = false;
    std::unique_ptr<engine::CancellationTokenSource> lastCts_;

    // Editor-set. The credentials are written in the scene as {"env": "NAME"}: they come from the
    // environment and are never logged.
    std::string _appKey;
    std::string _accessKey;
    std::string _apiKey;
    std::string _resourceId = DEFAULT_RESOURCE_ID;
    std::string _speaker = DEFAULT_SPEAKER;
    int _speechRate = DEFAULT_SPEECH_RATE;

    TESS_FIELDS(VolcengineTtsManager, _appKey, _accessKey, _apiKey, _resourceId, _speaker, _speechRate)
};
