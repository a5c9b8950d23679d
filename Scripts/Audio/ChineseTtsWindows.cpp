#include "Audio/ChineseTtsWindows.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

ChineseTtsWindows::ChineseTtsWindows(std::shared_ptr<engine::ProcessLauncher> launcher)
    : launcher_(std::move(launcher)) {}

int ChineseTtsWindows::RateForSpeed(float speed) {
    float scaled = (speed - 1.0f) * 10.0f;
    if (std::isnan(scaled)) return 0; // no speed at all: speak at the normal rate
    // nearbyint rounds in the default mode, to nearest with halves to even (0.75 gives -2).
    // Clamping before the conversion keeps huge and infinite speeds inside int.
    float rounded = std::nearbyint(scaled);
    return static_cast<int>(std::clamp(rounded, -10.0f, 10.0f));
}

void ChineseTtsWindows::SetRate(float rate) {
    rate_ = RateForSpeed(rate);
}

engine::ProcessStartInfo ChineseTtsWindows::BuildStartInfo(std::string_view text, int rate) {
    // The one value in the script is an integer we formatted; the text stays in the variable.
    const std::string rateText = std::to_string(std::clamp(rate, -10, 10));
    std::string script = "Add-Type -AssemblyName System.Speech; ";
    script += "$synth = New-Object System.Speech.Synthesis.SpeechSynthesizer; ";
    script += "$synth.Rate = " + rateText + "; ";
    script += std::string("$synth.Speak($env:") + TEXT_VARIABLE + ")";
    engine::ProcessStartInfo info;
    info.program = POWERSHELL_PATH;
    info.arguments = {"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden", "-Command", script};
    info.environment = {{TEXT_VARIABLE, std::string(text)}};
    info.createNoWindow = true;
    info.hiddenWindow = true;
    return info;
}

void ChineseTtsWindows::Speak(std::string_view text, std::optional<std::string_view>) {
    if (text.empty()) return;
    Stop();
    try {
        if (!launcher_) throw engine::ProcessError("no process launcher");
        currentProcess_ = launcher_->Start(BuildStartInfo(text, rate_));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[TTS Windows] Speak failed: ") + e.what());
    }
}

void ChineseTtsWindows::Stop() {
    if (!currentProcess_ || currentProcess_->HasExited()) return;
    try {
        currentProcess_->Kill();
    } catch (const std::exception&) {
        // Nothing more to do about a process that will not die; forget it all the same.
    }
    currentProcess_.reset();
}

bool ChineseTtsWindows::IsSpeaking() const {
    return currentProcess_ && currentProcess_->HasExited() == false;
}
