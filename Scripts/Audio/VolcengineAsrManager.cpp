#include "Audio/VolcengineAsrManager.h"

#include "Audio/VolcengineProtocol.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeGuard.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/WebSocketClient.h"
#include "engine/platform/Permission.h"
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"
#include "engine/util/Guid.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

TESS_COMPONENT(VolcengineAsrManager);

using engine::Task;

// Owned jointly by the component and a running recognition. The events live here as well, since
// the component's public events are references into this object, and the coroutine raises them
// without needing the component.
struct VolcengineAsrManager::Shared {
    engine::Event<std::string> onResult;
    engine::Event<AsrErrorType, std::string> onError;
    engine::Event<std::string> onDebugLog;
    bool isRecording = false;
    bool isProcessing = false;
    std::string device;
    // Set when recording starts, and released by a cancel or at the end of the recognition.
    std::shared_ptr<engine::AudioClip> recordedClip;
    // Set only while a recognition runs; OnDestroy uses it to interrupt the network calls.
    std::shared_ptr<engine::CancellationTokenSource> cts;
};

namespace {

constexpr const char* TAG = "[ASR]";

struct Credentials {
    std::string appKey, accessKey, apiKey, resourceId;
};

// Appends the lowest bytes of v, least significant first, as WAV fields require: 0x1234 in 2 bytes
// becomes 0x34, 0x12.
void PutLE(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Runs one exchange with the service: connect, send the request, send the audio, then read until
// the final response, a close or the time limit. The parameters are taken by value because the
// coroutine outlives the call that started it. Service errors and failed calls leave as exceptions
// for RecognizeAndReport to handle.
Task<std::string> RecognizeAsync(std::shared_ptr<VolcengineAsrManager::Shared> s, Credentials creds,
                                 std::vector<uint8_t> wav) {
    std::string connectId = engine::Guid::NewGuid().ToStringD();
    auto pcm = VolcengineProtocol::ExtractPcmFromWav(wav);
    auto chunks = VolcengineProtocol::ChunkPcmAudio(pcm, 200);
    std::string request = VolcengineAsrManager::BuildRequestJson(creds.appKey);

    auto cts = std::make_shared<engine::CancellationTokenSource>();
    s->cts = cts;
    // Cleans up on every way out, exceptions included. The comparison makes sure that only this
    // run's own source is removed from the shared state.
    struct ClearCts {
        std::shared_ptr<VolcengineAsrManager::Shared> s;
        std::shared_ptr<engine::CancellationTokenSource> mine;
        ~ClearCts() {
            mine->Dispose();
            if (s->cts == mine) s->cts.reset();
        }
    } clearCts{s, cts};
    engine::CancellationToken token = cts->Token();

    engine::WebSocketClient ws;
    // The single API key takes precedence; the pair of app key and access key is sent only when it
    // is blank, the same order as in HasCredentials.
    if (engine::Text::IsBlank(creds.apiKey)) {
        ws.SetRequestHeader("X-Api-App-Key", creds.appKey);
        ws.SetRequestHeader("X-Api-Access-Key", creds.accessKey);
    } else {
        ws.SetRequestHeader("X-Api-Key", creds.apiKey);
    }
    ws.SetRequestHeader("X-Api-Resource-Id", creds.resourceId);
    ws.SetRequestHeader("X-Api-Connect-Id", connectId);

    auto connect = ws.ConnectAsync(VolcengineAsrManager::DEFAULT_WS_URL, token);
    co_await connect;
    auto sendRequest = ws.SendAsync(VolcengineProtocol::BuildFullClientRequestFrame(request), token);
    co_await sendRequest;
    // Each send is awaited before the next begins, so the chunks leave in order and only the final
    // one carries the last mark.
    for (size_t i = 0; i < chunks.size(); ++i) {
        bool last = i + 1 == chunks.size();
        auto sendChunk = ws.SendAsync(VolcengineProtocol::BuildAudioRequestFrame(chunks[i], last), token);
        co_await sendChunk;
    }

    // The time limit bounds the whole of receiving, not each message.
    engine::CancellationTokenSource timer;
    timer.CancelAfter(VolcengineAsrManager::RECEIVE_LIMIT_MS / 1000.0);
    std::string kept;
    while (ws.State() == engine::WebSocketState::Open) {
        // Linked afresh for each message, so that a wait ends either on OnDestroy's cancellation
        // or on the overall timer.
        auto linked = engine::CancellationTokenSource::CreateLinked(token, timer.Token());
        engine::WebSocketMessage message;
        bool cancelled = false;
        try {
            auto receive = ws.ReceiveAsync(linked->Token());
            message = co_await receive;
        } catch (const engine::OperationCanceled&) {
            // Not an error at this stage: the loop ends and the text received so far is returned.
            // A cancellation while connecting or sending does escape, and is reported as a
            // failure.
            cancelled = true;
        }
        linked->Dispose();
        if (cancelled || message.isClose) break;
        if (message.data.empty()) continue;
        auto packet =
            VolcengineProtocol::ParseServerPacket(message.data, 0, static_cast<int32_t>(message.data.size()));
        if (packet.type == VolcenginePacketType::Error)
            throw std::runtime_error("火山引擎 ASR 错误 (" + std::to_string(packet.errorCode) +
                                     "): " + packet.errorMessage);
        if (packet.type == VolcenginePacketType::Response && packet.rawJson) {
            std::string text = VolcengineProtocol::ExtractTranscript(*packet.rawJson);
            // The request asks for full results, so a newer transcript replaces the older one
            // instead of being appended. An empty one is skipped: after "你好" and then "", "你好" is
            // kept.
            if (!text.empty()) kept = text;
            if (packet.isFinal) break;
        }
    }
    timer.Dispose();
    // A closing handshake makes sense only on an open connection; after a close from the other
    // side it is skipped.
    if (ws.State() == engine::WebSocketState::Open) {
        try {
            auto close = ws.CloseAsync(1000, "");
            co_await close;
        } catch (...) {
            // A failed close changes nothing about the transcript we have.
        }
    }
    ws.Dispose();
    co_return engine::Text::Trim(kept);
}

// Records the outcome of one recognition through the shared events, then goes back to idle.
Task<void> RecognizeAndReport(std::shared_ptr<VolcengineAsrManager::Shared> s, Credentials creds,
                              std::shared_ptr<engine::AudioClip> clip, int position) {
    // Idle again right after the handlers, whatever they do: a handler that throws must not
    // leave every later StartRecording ignored.
    engine::ScopeGuard idle([s] {
        s->recordedClip.reset();
        s->isProcessing = false;
    });
    std::string failure;
    bool failed = false;
    try {
        // Inside the try, so that a failing conversion also ends in an error event. The position
        // limits the WAV to what was recorded, not the clip's full length.
        auto wav = VolcengineAsrManager::AudioClipToWav(*clip, position);
        engine::Log::Info("[ASR] 录音完成: " + std::to_string(wav.size()) + " bytes WAV");
        auto recognition = RecognizeAsync(s, creds, std::move(wav));
        std::string text = co_await recognition;
        // A handler that throws here turns the outcome into the failure below.
        if (engine::Text::IsBlank(text))
            s->onError.Invoke(AsrErrorType::RecognitionFailed, "No valid speech recognized");
        else
            s->onResult.Invoke(text);
    } catch (const engine::OperationCanceled& e) {
        failed = true;
        failure = e.what();
    } catch (const std::exception& e) {
        failed = true;
        // The service may quote what it was sent (the app key is also the request's uid).
        failure = engine::Text::MaskSecrets(e.what(), {creds.appKey, creds.accessKey, creds.apiKey});
    }
    // Raised through InvokeLogged, so a handler that throws here is logged and does not end the
    // coroutine with an exception.
    if (failed)
        s->onError.InvokeLogged(TAG, "OnError", AsrErrorType::RecognitionFailed,
                                "Speech recognition failed: " + failure);
}

} // namespace

VolcengineAsrManager::VolcengineAsrManager() : VolcengineAsrManager(std::make_shared<Shared>()) {}

// The events live in the shared state, which a recognition in flight keeps.
VolcengineAsrManager::VolcengineAsrManager(std::shared_ptr<Shared> shared)
    : SpeechRecognizer(shared->onResult, shared->onError), shared_(std::move(shared)),
      OnDebugLog(shared_->onDebugLog) {}

VolcengineAsrManager::~VolcengineAsrManager() = default;

bool VolcengineAsrManager::IsRecording() const {
    return shared_->isRecording;
}
bool VolcengineAsrManager::IsProcessing() const {
    return shared_->isProcessing;
}

// Permission is checked only when the device list is empty, to tell a refused permission from a
// missing microphone. This comes before the busy check, so it is reported even during a
// recognition; a call that is merely too early is ignored without an event.
void VolcengineAsrManager::StartRecording() {
    auto devices = engine::Microphone::devices();
    if (devices.empty()) {
        if (!engine::Permission::HasUserAuthorizedPermission(engine::Permission::MICROPHONE))
            OnError.InvokeLogged(TAG, "OnError", AsrErrorType::MicPermissionDenied,
                                 "Microphone permission not granted");
        else
            OnError.InvokeLogged(TAG, "OnError", AsrErrorType::NoMicDevice, "No microphone detected");
        return;
    }
    if (shared_->isRecording || shared_->isProcessing) return;
    shared_->device = devices.front();
    shared_->recordedClip = engine::Microphone::Start(shared_->device, false, RECORD_SECONDS, SAMPLE_RATE);
    shared_->isRecording = true;
    engine::Log::Info("[ASR] 开始录音: " + shared_->device + ", " + std::to_string(SAMPLE_RATE) + "Hz");
}

void VolcengineAsrManager::StopRecordingAndRecognize() {
    if (!shared_->isRecording) return;
    // Read while the microphone is still running; it tells how many frames of the clip hold sound.
    int position = engine::Microphone::GetPosition(shared_->device);
    engine::Microphone::End(shared_->device);
    shared_->isRecording = false;
    if (!shared_->recordedClip) {
        OnError.InvokeLogged(TAG, "OnError", AsrErrorType::NoRecording, "No audio recorded");
        return;
    }
    // Set before the coroutine starts, because its first part runs inside this call and may
    // already finish and clear the flag.
    shared_->isProcessing = true;
    Credentials creds{_appKey, _accessKey, _apiKey, _resourceId};
    // Runs until its first network wait; the rest resumes from the frame loop.
    auto run = RecognizeAndReport(shared_, std::move(creds), shared_->recordedClip, position);
    (void)run;
}

// Drops the recording without raising an event. A recognition already under way is not affected,
// since the recording flag is false by then.
void VolcengineAsrManager::CancelRecording() {
    if (!shared_->isRecording) return;
    engine::Microphone::End(shared_->device);
    shared_->recordedClip.reset();
    shared_->isRecording = false;
}

// Blank strings count as missing. The app key and the access key are valid only together, and each
// successful check logs which mode applies.
bool VolcengineAsrManager::HasCredentials() const {
    if (!engine::Text::IsBlank(_apiKey)) {
        engine::Log::Info("[VolcengineAsr] Auth mode: ApiKey");
        return true;
    }
    if (!engine::Text::IsBlank(_appKey) && !engine::Text::IsBlank(_accessKey)) {
        engine::Log::Info("[VolcengineAsr] Auth mode: AppKey + AccessKey");
        return true;
    }
    return false;
}

// A recording has no coroutine yet, so the microphone is ended directly; a recognition is
// interrupted through its cancellation source.
void VolcengineAsrManager::OnDestroy() {
    if (shared_->isRecording) {
        engine::Microphone::End(shared_->device);
        shared_->isRecording = false;
    }
    if (shared_->cts) {
        shared_->cts->Cancel();
        shared_->cts->Dispose();
    }
}

// Builds a 44-byte header followed by 16-bit samples. A count of zero or less takes the whole
// clip, and a larger one is capped: for a mono clip of 100 frames, 250 becomes 100, giving 200
// data bytes and 244 in total.
std::vector<uint8_t> VolcengineAsrManager::AudioClipToWav(const engine::AudioClip& clip, int sampleCount) {
    size_t available = clip.samples();
    size_t frames =
        sampleCount <= 0 ? available : std::min<size_t>(static_cast<size_t>(sampleCount), available);
    auto channels = static_cast<uint32_t>(clip.channels());
    auto rate = static_cast<uint32_t>(clip.frequency());
    uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);

    std::vector<uint8_t> wav;
    wav.reserve(44 + dataSize);
    auto put4cc = [&](const char* id) { wav.insert(wav.end(), id, id + 4); };
    put4cc("RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and this field: 44 - 8 = 36, plus the
    // data.
    PutLE(wav, 36 + dataSize, 4);
    put4cc("WAVE");
    put4cc("fmt ");
    // The length of the format block, followed by format 1, uncompressed PCM.
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, channels, 2);
    PutLE(wav, rate, 4);
    // Bytes per second, then bytes per frame; the factor 2 is the size of one 16-bit sample.
    PutLE(wav, rate * channels * 2, 4);
    PutLE(wav, channels * 2, 2);
    PutLE(wav, 16, 2);
    put4cc("data");
    PutLE(wav, dataSize, 4);
    const auto& data = clip.data();
    for (size_t i = 0; i < frames * channels; ++i) {
        // Clamped first, since a value beyond 1 would not fit into 16 bits. 1.0 gives 32767, -1.0
        // gives -32767 and 0.5 gives 16383.
        float v = std::clamp(data[i], -1.0f, 1.0f);
        auto sample = static_cast<int16_t>(v * 32767.0f); // truncates toward zero
        PutLE(wav, static_cast<uint16_t>(sample), 2);
    }
    return wav;
}

std::string VolcengineAsrManager::BuildRequestJson(const std::string& appKey) {
    // The key is written as a JSON string (quotes and backslashes escaped), so no key can change
    // the request's shape.
    std::string uid = nlohmann::json(appKey).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // uid is inserted without quotes because dump already supplies them; its replace mode
    // substitutes invalid UTF-8 instead of throwing. The rate is the constant used for recording,
    // and 16 bits matches AudioClipToWav, so these have to change together.
    return "{\"user\":{\"uid\":" + uid +
           "},\"audio\":{\"format\":\"pcm\",\"codec\":\"raw\",\"rate\":" + std::to_string(SAMPLE_RATE) +
           ",\"bits\":16,\"channel\":1,\"language\":\"zh-CN\"},\"request\":{\"model_name\":\"bigmodel\","
           "\"enable_itn\":true,\"enable_punc\":true,\"enable_ddc\":true,\"show_utterances\":false,"
           "\"result_type\":\"full\"}}";
}
