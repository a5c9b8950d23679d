// The playing half of VolcengineTtsManager: checks, supersession, synthesis, the MP3 through a
// temporary file into a clip, playback and the finish wait.
#include "Audio/VolcengineTtsManager.h"

#include "engine/audio/AudioLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeGuard.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tasks/Delay.h"
#include "engine/tasks/TaskCompletionSource.h"
#include "engine/util/Guid.h"
#include "engine/util/TempCache.h"

#include <stdexcept>

TESS_COMPONENT(VolcengineTtsManager);

namespace {
constexpr const char* EMPTY_TEXT = "合成文本为空";
constexpr const char* MISSING_CREDENTIALS =
    "缺少火山引擎凭证：请在 Inspector 中配置 AppKey + AccessKey 或 ApiKey";
constexpr const char* NO_AUDIO = "语音合成未返回音频数据";
constexpr const char* FAILED_PREFIX = "语音合成失败: ";
constexpr int FINISH_MARGIN_MS = 200;
constexpr const char* TAG = "[VolcengineTts]";
} // namespace

void VolcengineTtsManager::Speak(const std::string& text, engine::AudioSource* audioSource,
                                 const std::string& speaker) {
    if (engine::Text::IsBlank(text)) {
        engine::Log::Warning("[VolcengineTts] Speak called with empty text");
        OnError.InvokeLogged(TAG, "OnError", EMPTY_TEXT);
        return;
    }
    if (!HasCredentials()) {
        engine::Log::Warning("[VolcengineTts] Missing credentials");
        OnError.InvokeLogged(TAG, "OnError", MISSING_CREDENTIALS);
        return;
    }
    if (lastCts_) lastCts_->Cancel();
    lastCts_ = std::make_unique<engine::CancellationTokenSource>();
    engine::CancellationToken token = lastCts_->Token();
    std::string voice = engine::Text::IsBlank(speaker) ? _speaker : speaker;
    isSpeaking_ = true;
    RunRequest(text, engine::Ref<engine::AudioSource>(audioSource), std::move(voice), token);
}

void VolcengineTtsManager::Stop(engine::AudioSource* audioSource) {
    if (lastCts_) lastCts_->Cancel();
    if (audioSource && audioSource->isPlaying()) audioSource->Stop();
    isSpeaking_ = false;
}

void VolcengineTtsManager::OnDestroy() {
    // The request's steps would run on a freed component: end them (silently) with it.
    if (lastCts_) lastCts_->Cancel();
}

void VolcengineTtsManager::EndRequest(const engine::CancellationToken& token) {
    // A superseded request leaves IsSpeaking to the newer one.
    if (lastCts_ && lastCts_->Token() == token) isSpeaking_ = false;
}

engine::Task<void> VolcengineTtsManager::RunRequest(std::string text, engine::Ref<engine::AudioSource> source,
                                                    std::string voice, engine::CancellationToken token) {
    // Every step after a wait first checks that this component still exists.
    engine::Ref<VolcengineTtsManager> self(this);
    // However the request ends, a handler's exception included, it stops counting as speaking.
    engine::ScopeGuard end([&self, &token] {
        if (self) self->EndRequest(token);
    });
    try {
        auto synthesis = SynthesizeAsync(std::move(text), std::move(voice));
        std::vector<std::uint8_t> bytes = co_await synthesis;
        if (!self || token.IsCancellationRequested()) co_return;
        if (bytes.empty()) {
            engine::Log::Error("[VolcengineTts] SynthesizeAsync returned empty data");
            OnError.InvokeLogged(TAG, "OnError", NO_AUDIO);
            co_return;
        }

        auto load = LoadMp3ClipAsync(std::move(bytes));
        std::shared_ptr<engine::AudioClip> clip = co_await load;
        if (!self || token.IsCancellationRequested()) co_return;
        if (!clip) {
            engine::Log::Error("[VolcengineTts] LoadMp3ClipAsync returned null clip");
            co_return;
        }

        engine::AudioSource* src = source.Get();
        if (!src) throw std::runtime_error("no audio source to play on");
        src->Stop();
        src->clip = clip;
        src->Play();
        // A handler that throws here or at the finish fails the request (below); the clip plays on.
        OnAudioReady(clip);
        if (!self) co_return;

        int waitMs = static_cast<int>(clip->length() * 1000.0f) + FINISH_MARGIN_MS;
        auto wait = engine::Delay(waitMs, token);
        co_await wait;
        if (!self) co_return;
        OnPlaybackFinished();
    } catch (const engine::OperationCanceled&) {
        // Cancelled while waiting for the finish: silent.
    } catch (const std::exception& e) {
        if (self) OnError.InvokeLogged(TAG, "OnError", std::string(FAILED_PREFIX) + e.what());
    }
}

engine::Task<std::shared_ptr<engine::AudioClip>>
VolcengineTtsManager::LoadMp3ClipAsync(std::vector<std::uint8_t> mp3Data) {
    // Written exclusively (0600) into the per-user cache; a failed write fails the load.
    auto write = engine::TempCache::WriteNewFileAsync("tts_" + engine::Guid::NewGuid().ToStringN() + ".mp3",
                                                      std::move(mp3Data));
    std::filesystem::path path = co_await write;

    engine::TaskCompletionSource<std::shared_ptr<engine::AudioClip>> loaded;
    engine::AudioLoader::LoadMp3Async(
        "file://" + path.string(),
        [loaded](std::shared_ptr<engine::AudioClip> clip, const std::string&) mutable {
            loaded.TrySetResult(std::move(clip)); // the error was logged
        });
    auto loading = loaded.GetTask();
    std::shared_ptr<engine::AudioClip> clip = co_await loading;
    engine::TempCache::Delete(path);
    co_return clip;
}
