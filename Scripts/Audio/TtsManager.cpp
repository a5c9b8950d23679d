/*
 * Forwards each call to the engine made in Awake; until then the pointer is null, so calls do
 * nothing and IsSpeaking answers false.
 */
#include "Audio/TtsManager.h"

#include "Audio/ChineseTtsAndroid.h"
#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(TtsManager);

void TtsManager::Awake() {
    tts_ = std::make_unique<ChineseTtsAndroid>();
}

void TtsManager::Speak(std::string_view text) {
    if (tts_) tts_->Speak(text, std::nullopt);
}

void TtsManager::Stop() {
    if (tts_) tts_->Stop();
}

void TtsManager::SetRate(float rate) {
    if (tts_) tts_->SetRate(rate);
}

bool TtsManager::IsSpeaking() const {
    return tts_ && tts_->IsSpeaking();
}
