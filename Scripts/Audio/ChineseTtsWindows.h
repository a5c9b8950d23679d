#pragma once
// Speech through the Windows speech synthesiser, run in a hidden PowerShell process per text.
//
// The text travels to the synthesiser in an environment variable of that process and the script
// only reads the variable, so no character of the text can end a string or start a command. The
// only value written into the script is the rate, as an integer.
#include "Audio/IChineseTts.h"
#include "engine/platform/ProcessLauncher.h"

#include <memory>

class ChineseTtsWindows final : public IChineseTts {
public:
    static constexpr const char* POWERSHELL_PATH =
        R"(C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe)";
    static constexpr const char* TEXT_VARIABLE = "TESSARYN_TTS_TEXT";
    static constexpr int DEFAULT_RATE = -1;

    explicit ChineseTtsWindows(
        std::shared_ptr<engine::ProcessLauncher> launcher = engine::ProcessLauncher::Current());

    void Speak(std::string_view text, std::optional<std::string_view> speaker) override;
    void Stop() override;
    bool IsSpeaking() const override;
    void SetRate(float rate) override;

    int Rate() const { return rate_; }
    // The synthesiser's rate (-10 ... 10, 0 normal) for a speed (1 normal).
    static int RateForSpeed(float speed);
    static engine::ProcessStartInfo BuildStartInfo(std::string_view text, int rate);

private:
    std::shared_ptr<engine::ProcessLauncher> launcher_;
    std::unique_ptr<engine::Process> currentProcess_;
    int rate_ = DEFAULT_RATE;
};
