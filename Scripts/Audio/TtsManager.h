#pragma once
// Holds one platform speech engine for the scene. The game speaks through the cloud voice; this
// holder is an alternative path that nothing in the flow calls.
#include "Audio/IChineseTts.h"
#include "engine/core/Component.h"

#include <memory>
#include <string_view>

class TtsManager : public engine::Component {
public:
    // Creates the Android engine on every platform: elsewhere it logs its failure once and stays inert.
    void Awake() override;

    void Speak(std::string_view text);
    void Stop();
    void SetRate(float rate);
    bool IsSpeaking() const;

    IChineseTts* Engine() const { return tts_.get(); }

private:
    std::unique_ptr<IChineseTts> tts_;
};
