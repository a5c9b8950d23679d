#include "Audio/ChineseTtsAndroid.h"

#include "engine/core/Log.h"
#include "engine/util/Guid.h"

#include <exception>
#include <string>

using engine::Log::Error;
using engine::Log::Warning;
namespace AndroidTts = engine::AndroidTts;

ChineseTtsAndroid::ChineseTtsAndroid(std::shared_ptr<engine::AndroidBridge> bridge) {
    state_->speechRate = DEFAULT_SPEECH_RATE;
    try {
        if (!bridge) throw engine::AndroidBridgeError("no Android platform bridge");
        TtsInitListener listener(state_);
        ttsObj_ = bridge->CreateTextToSpeech(
            [listener](engine::AndroidTextToSpeech& tts, int status) { listener.OnInit(tts, status); });
        if (!ttsObj_) throw engine::AndroidBridgeError("TextToSpeech was not created");
    } catch (const std::exception& e) {
        ttsObj_.reset();
        Error(std::string("[TTS Android] Failed to initialize: ") + e.what());
    }
}

void ChineseTtsAndroid::TtsInitListener::OnInit(engine::AndroidTextToSpeech& tts, int status) const {
    if (status != AndroidTts::SUCCESS) {
        Error("[TTS Android] Init failed with status: " + std::to_string(status));
        return;
    }
    // Sequentially consistent on both sides: SetRate stores the rate and then reads this flag,
    // we store the flag and then read the rate, so a rate set meanwhile reaches Android at least once.
    parent_->initialized = true;
    try {
        int result = tts.SetLanguage(AndroidTts::LOCALE_CHINESE);
        if (result == AndroidTts::LANG_MISSING_DATA || result == AndroidTts::LANG_NOT_SUPPORTED)
            Warning("[TTS Android] Chinese language not fully supported on this device.");
        tts.SetSpeechRate(parent_->speechRate.load());
    } catch (const std::exception& e) {
        // Nothing may escape into Android's thread; the engine speaks with the service's defaults.
        Error(std::string("[TTS Android] Setting up the voice failed: ") + e.what());
    }
}

void ChineseTtsAndroid::Speak(std::string_view text, std::optional<std::string_view>) {
    if (!state_->initialized || !ttsObj_ || text.empty()) return;
    isSpeaking_ = true;
    try {
        ttsObj_->Speak(std::string(text), AndroidTts::QUEUE_FLUSH, engine::Guid::NewGuid().ToStringD());
    } catch (const std::exception& e) {
        Error(std::string("[TTS Android] Speak failed: ") + e.what());
        isSpeaking_ = false;
    }
}

void ChineseTtsAndroid::Stop() {
    if (!ttsObj_) return;
    try {
        ttsObj_->Stop();
        isSpeaking_ = false;
    } catch (const std::exception&) {
        // A failed stop leaves the flag as it was; there is nobody to tell.
    }
}

void ChineseTtsAndroid::SetRate(float rate) {
    state_->speechRate = rate;
    if (!state_->initialized || !ttsObj_) return;
    try {
        ttsObj_->SetSpeechRate(rate);
    } catch (const std::exception&) {
        // Swallowed like every failure here; the rate stays stored.
    }
}
