#pragma once
// The silent engine: for platforms without speech of their own.
#include "Audio/IChineseTts.h"

class NullTts final : public IChineseTts {
public:
    void Speak(std::string_view, std::optional<std::string_view>) override {}
    void Stop() override {}
    bool IsSpeaking() const override { return false; }
    void SetRate(float) override {}
};
