#include "Audio/TtsRouter.h"

#include "Audio/TtsManager.h"
#include "Audio/VolcengineTtsManager.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

TESS_COMPONENT(TtsRouter);

namespace {
constexpr const char* TAG = "[TtsRouter]";
} // namespace

void TtsRouter::Initialize(VolcengineTtsManager* volcTts, TtsManager* nativeTts) {
    volcTts_ = volcTts;
    nativeTts_ = nativeTts;
    if (volcTts) {
        // Bound to this component: a destroyed facade is skipped, as the client raises on. What a
        // start or finish handler throws goes back to the client, which reports the request failed.
        volcTts->OnError.Add(this, [this](std::string message) {
            engine::Log::Error("[TtsRouter/Volcengine] Error: " + message);
            OnSpeechFailed.InvokeLogged(TAG, "OnSpeechFailed", message);
        });
        volcTts->OnAudioReady.Add(this, [this](std::shared_ptr<engine::AudioClip>) { OnAudioStarted(); });
        volcTts->OnPlaybackFinished.Add(this, [this] { OnPlaybackFinished(); });
    }
    engine::Log::Info(std::string("[TtsRouter] Initialized: volcTts=") + (volcTts ? "True" : "False"));
}

void TtsRouter::Speak(const std::string& text, const std::string& speaker) {
    if (engine::Text::IsBlank(text)) {
        engine::Log::Warning("[TtsRouter] Speak called with empty text");
        OnSpeechFailed.InvokeLogged(TAG, "OnSpeechFailed", "empty text");
        return;
    }
    if (VolcengineTtsManager* client = volcTts_.Get()) {
        if (engine::AudioSource* source = FindAudioSource()) {
            client->Speak(text, source, speaker);
            return;
        }
    }
    engine::Log::Warning("[TtsRouter] Volcengine TTS unavailable for: \"" + text + "\"");
    OnSpeechFailed.InvokeLogged(TAG, "OnSpeechFailed", "text-to-speech unavailable");
}

engine::AudioSource* TtsRouter::FindAudioSource() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    auto* source = gm->gameObject().GetOrAddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 0;
    return source;
}

// Speed 1 gives 0, 1.5 gives 10 and 0.5 gives -10; the limits are reached at speed 2 and speed 0.
int TtsRouter::SpeedToRate(float speed) {
    // Single precision as the widgets pass it; nearbyint rounds exact halves to even.
    const float scaled = (speed - 1.0f) * 20.0f;
    const float rounded = std::nearbyint(scaled);
    // The comparison is negated because NaN compares false with everything and so lands here. Past
    // both limits the value is a whole number from -19 to 20, which the cast keeps exactly.
    if (!(rounded > -20.0f)) return -20; // NaN too: never convert it to an integer
    if (rounded > 20.0f) return 20;
    return static_cast<int>(rounded);
}

void TtsRouter::SetSpeed(float speed) {
    if (VolcengineTtsManager* client = volcTts_.Get()) client->SetSpeechRate(SpeedToRate(speed));
}

void TtsRouter::Stop() {
    VolcengineTtsManager* client = volcTts_.Get();
    if (!client) return;
    // Only looked up, not added. The client is called even with a null source, so a request that
    // is not playing yet can still be cancelled.
    engine::AudioSource* source = nullptr;
    if (GameManager* gm = GameManager::Instance())
        source = gm->gameObject().GetComponent<engine::AudioSource>();
    client->Stop(source);
}

bool TtsRouter::IsSpeaking() const {
    VolcengineTtsManager* client = volcTts_.Get();
    return client && client->IsSpeaking();
}
