#pragma once
// A Chinese speech engine of the operating system, the alternative to the cloud voice.
#include <optional>
#include <string_view>

class IChineseTts {
public:
    virtual ~IChineseTts() = default;
    // speaker is a voice id; the platform engines speak in their default voice and ignore it.
    virtual void Speak(std::string_view text, std::optional<std::string_view> speaker) = 0;
    virtual void Stop() = 0;
    virtual bool IsSpeaking() const = 0;
    // rate is a speed: 1 is normal, 0.5 half, 2 double.
    virtual void SetRate(float rate) = 0;
};
