#pragma once
// Speech through the Android text-to-speech service, reached through the platform bridge.
//
// Android reports the service ready (onInit) on a thread of its own. What that callback touches
// lives in a shared state of atomics that the listener co-owns, so a callback arriving after the
// engine is gone writes into a state that still exists, and the main thread reads the flags
// without a lock.
#include "Audio/IChineseTts.h"
#include "engine/platform/AndroidBridge.h"

#include <atomic>
#include <memory>

class ChineseTtsAndroid final : public IChineseTts {
public:
    static constexpr float DEFAULT_SPEECH_RATE = 0.85f;

    // Creates the Android TextToSpeech object; on failure logs and stays inert.
    explicit ChineseTtsAndroid(
        std::shared_ptr<engine::AndroidBridge> bridge = engine::AndroidBridge::Current());

    void Speak(std::string_view text, std::optional<std::string_view> speaker) override;
    void Stop() override;
    bool IsSpeaking() const override { return isSpeaking_; }
    void SetRate(float rate) override;

    bool HasTtsObject() const { return ttsObj_ != nullptr; }
    bool IsInitialized() const { return state_->initialized.load(); }
    float SpeechRate() const { return state_->speechRate.load(); }

private:
    struct State {
        std::atomic<bool> initialized{false};
        std::atomic<float> speechRate{DEFAULT_SPEECH_RATE};
    };

    // The OnInitListener proxy handed to Android.
    class TtsInitListener {
    public:
        explicit TtsInitListener(std::shared_ptr<State> parent) : parent_(std::move(parent)) {}
        void OnInit(engine::AndroidTextToSpeech& tts, int status) const;

    private:
        std::shared_ptr<State> parent_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<engine::AndroidTextToSpeech> ttsObj_; // used from the main thread only
    bool isSpeaking_ = false;
};
