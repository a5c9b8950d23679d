// The Windows engine over a fake launcher: the rate rule, the exact command line and environment,
// the text staying data, and the process bookkeeping behind Stop and IsSpeaking.
#include "tests/fakes/FakeProcessLauncher.h"

#include "Audio/ChineseTtsWindows.h"
#include "engine/core/Log.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::LogCapture;
using engine::LogLevel;
using platformtts::FakeProcessLauncher;

namespace {

class ChineseTtsWindowsTest : public testsupport::EngineTest {
protected:
    void StartRun() override { engine::Log::SetConsoleEnabled(false); }
    std::shared_ptr<FakeProcessLauncher> launcher = std::make_shared<FakeProcessLauncher>();
    LogCapture log;
};

// The expected values fit (speed - 1) * 10, rounded to the nearest whole number with halves going
// to the even one, then held within -10 to 10. So 0.75 gives -2.5 and then -2, while 1.75 gives
// 7.5 and then 8. 1.15 gives 1, not 2, because the nearest float lies just below 1.15 and the
// product just below 1.5.
TEST(ChineseTtsWindowsRateTest, RoundsHalvesToEvenAndClamps) {
    struct Case {
        float speed;
        int rate;
    };
    const Case cases[] = {
        {0.5f, -5},
        {1.0f, 0},
        {2.0f, 10},
        {0.75f, -2},
        {3.0f, 10},
        {1.25f, 2},
        {1.75f, 8},
        {0.25f, -8},
        {1.15f, 1},
        {0.85f, -1},
        {0.0f, -10},
        {-4.0f, -10},
        {100.0f, 10},
        {1e30f, 10},
        {-1e30f, -10},
        {std::numeric_limits<float>::infinity(), 10},
        {-std::numeric_limits<float>::infinity(), -10},
    };
    for (auto c : cases) {
        ChineseTtsWindows tts(std::make_shared<FakeProcessLauncher>());
        tts.SetRate(c.speed);
        EXPECT_EQ(tts.Rate(), c.rate) << "speed " << c.speed;
    }
    // NaN compares false with both limits, so clamping alone would not give it a defined rate; it
    // has a case of its own.
    EXPECT_EQ(ChineseTtsWindows::RateForSpeed(std::nanf("")), 0) << "no speed speaks at the normal rate";
    EXPECT_EQ(ChineseTtsWindows(std::make_shared<FakeProcessLauncher>()).Rate(), -1)
        << "rate before any SetRate";
}

// Pins the complete start request. Speed 0.5 appears as -5 in the script, the text appears only in
// the environment, and the voice name passed to Speak appears nowhere.
TEST_F(ChineseTtsWindowsTest, StartsHiddenPowerShellByAbsolutePathWithTheRateInTheScript) {
    ChineseTtsWindows tts(launcher);
    tts.SetRate(0.5f);
    tts.Speak("你好", std::string_view("BV001"));
    ASSERT_EQ(launcher->starts.size(), 1u);
    const auto& info = launcher->starts[0];
    EXPECT_EQ(info.program, R"(C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe)");
    EXPECT_EQ(info.arguments,
              (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden", "-Command",
                                        "Add-Type -AssemblyName System.Speech; "
                                        "$synth = New-Object System.Speech.Synthesis.SpeechSynthesizer; "
                                        "$synth.Rate = -5; $synth.Speak($env:TESSARYN_TTS_TEXT)"}));
    EXPECT_EQ(info.environment,
              (std::vector<std::pair<std::string, std::string>>{{"TESSARYN_TTS_TEXT", "你好"}}));
    EXPECT_TRUE(info.createNoWindow);
    EXPECT_TRUE(info.hiddenWindow);

    tts.Speak("再见", std::nullopt); // without SetRate the default rate -1 goes in
    ChineseTtsWindows fresh(launcher);
    fresh.Speak("再见", std::nullopt);
    // The last start belongs to `fresh`; `tts` still carries the -5 set above, so its own second
    // start would not match.
    EXPECT_NE(launcher->starts.back().arguments.back().find("$synth.Rate = -1;"), std::string::npos);
}

// The script names an environment variable, and PowerShell treats the value of a variable as a
// string rather than parsing it as code. Whatever the text holds, the arguments must equal those
// of a harmless text.
TEST_F(ChineseTtsWindowsTest, HostileTextTravelsOnlyAsTheEnvironmentValue) {
    // Covers single and double quotes, subexpressions, backticks, line breaks, cmd's percent signs
    // and pipes, and here-string marks.
    const std::string texts[] = {
        "it's",
        "say \"hi\"",
        "a'; Remove-Item C:\\ -Recurse; '",
        "\"; Start-Process calc; \"",
        "$(Start-Process calc)",
        "`$env:PATH` and `n",
        "line one\nline two\r\n; exit",
        "%COMSPEC% & del /q * | more",
        "@' here-string '@ ${x} $null",
    };
    ChineseTtsWindows tts(launcher);
    tts.SetRate(2.0f);
    tts.Speak("plain", std::nullopt);
    // A copy, not a reference, since each later Speak adds to the list of starts.
    const auto plainArguments = launcher->starts.back().arguments;
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        tts.Speak(text, std::nullopt);
        const auto& info = launcher->starts.back();
        EXPECT_EQ(info.program, ChineseTtsWindows::POWERSHELL_PATH);
        EXPECT_EQ(info.arguments, plainArguments) << "the command line does not depend on the text";
        ASSERT_EQ(info.environment.size(), 1u);
        EXPECT_EQ(info.environment[0].first, "TESSARYN_TTS_TEXT");
        EXPECT_EQ(info.environment[0].second, text) << "the text arrives byte for byte";
    }
    // Nine texts and the plain one make ten starts, so none was refused or started twice.
    EXPECT_EQ(launcher->starts.size(), std::size(texts) + 1);
}

// Process i belongs to start i, which lets the test tell the killed one from its replacement.
TEST_F(ChineseTtsWindowsTest, EachSpeakKillsTheRunningProcessFirst) {
    ChineseTtsWindows tts(launcher);
    tts.Speak("一", std::nullopt);
    EXPECT_TRUE(tts.IsSpeaking());
    tts.Speak("二", std::nullopt);
    ASSERT_EQ(launcher->processes.size(), 2u);
    EXPECT_TRUE(launcher->processes[0]->killed);
    EXPECT_FALSE(launcher->processes[1]->killed);
    EXPECT_TRUE(tts.IsSpeaking());

    launcher->processes[1]->exited = true; // the speech ended by itself
    EXPECT_FALSE(tts.IsSpeaking());
    tts.Speak("三", std::nullopt);
    EXPECT_FALSE(launcher->processes[1]->killed) << "an exited process is replaced, not killed";
}

// An empty text returns before the step that kills the running process, so speech under way goes
// on.
TEST_F(ChineseTtsWindowsTest, EmptyTextStartsNothingAndStopsNothing) {
    ChineseTtsWindows tts(launcher);
    tts.Speak("一", std::nullopt);
    tts.Speak("", std::nullopt);
    EXPECT_EQ(launcher->starts.size(), 1u);
    EXPECT_FALSE(launcher->processes[0]->killed);
    EXPECT_TRUE(tts.IsSpeaking());
}

// Takes Stop through its four situations: no process, a running one, one that has exited, and one
// whose kill throws.
TEST_F(ChineseTtsWindowsTest, StopKillsARunningProcessAndIgnoresNoneOrExited) {
    ChineseTtsWindows tts(launcher);
    tts.Stop(); // nothing started yet
    EXPECT_FALSE(tts.IsSpeaking());

    tts.Speak("一", std::nullopt);
    tts.Stop();
    EXPECT_TRUE(launcher->processes[0]->killed);
    EXPECT_FALSE(tts.IsSpeaking());

    tts.Speak("二", std::nullopt);
    launcher->processes[1]->exited = true;
    tts.Stop();
    EXPECT_FALSE(launcher->processes[1]->killed);
    EXPECT_FALSE(tts.IsSpeaking());

    tts.Speak("三", std::nullopt);
    // This fake process has not exited, so IsSpeaking can turn false only if the engine lets go of
    // it despite the failed kill.
    launcher->processes[2]->killThrows = true;
    tts.Stop(); // a failed kill is ignored and the process forgotten
    EXPECT_FALSE(tts.IsSpeaking());
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

// The launcher's reason ends up in one error line, and no process is kept that IsSpeaking could
// report on.
TEST_F(ChineseTtsWindowsTest, StartFailureIsLoggedAndReportsNotSpeaking) {
    launcher->failure = "file not found";
    ChineseTtsWindows tts(launcher);
    tts.Speak("你好", std::nullopt);
    EXPECT_FALSE(tts.IsSpeaking());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[TTS Windows] Speak failed: file not found");
}

TEST_F(ChineseTtsWindowsTest, OnLinuxThePlatformLauncherFindsNoPowerShell) {
    // Uses the real launcher instead of the fake, to show that a start failure from the system
    // takes the same path.
    ChineseTtsWindows tts(engine::ProcessLauncher::Platform());
    tts.Speak("你好", std::nullopt);
    EXPECT_FALSE(tts.IsSpeaking());
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the line is the system's own message
    // and is left open.
    EXPECT_EQ(log.Lines()[0].text.rfind("[TTS Windows] Speak failed: ", 0), 0u) << log.All();
}

} // namespace
