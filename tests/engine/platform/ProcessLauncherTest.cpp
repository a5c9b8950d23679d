// The platform launcher on POSIX: no shell, no PATH search, arguments and variables delivered
// byte for byte, and kill.
#include "engine/platform/ProcessLauncher.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

using engine::ProcessError;
using engine::ProcessLauncher;
using engine::ProcessStartInfo;

namespace {

// Binary mode keeps every byte as written. A file that cannot be opened reads as an empty string,
// so a child that wrote nothing shows up as a mismatch, not as an error here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls without a time limit, so it suits only children that end by themselves.
void WaitForExit(engine::Process& p) {
    while (!p.HasExited())
        std::this_thread::yield();
}

TEST(ProcessLauncherTest, DeliversArgumentsAndEnvironmentUnchanged) {
    testsupport::TempDir dir;
    const std::string value = "it's \"quoted\"; $(rm -rf /) `id`\nline two";
    const std::string argument = "* $HOME ; | & > <";
    ProcessStartInfo info;
    // The program reads the variable and the argument as data and writes them out verbatim.
    info.program = "/bin/sh";
    // With `sh -c`, the word after the script becomes $0, so the "sh" is a placeholder. The path
    // `out` is then $1 and the test argument $2, which the script writes to `out.arg`.
    info.arguments = {"-c", "printf '%s' \"$TESS_VALUE\" > \"$1\"; printf '%s' \"$2\" > \"$1.arg\"", "sh",
                      dir / "out", argument};
    info.environment = {{"TESS_VALUE", value}};
    auto p = ProcessLauncher::Platform()->Start(info);
    WaitForExit(*p);
    EXPECT_EQ(ReadFile(dir / "out"), value);
    EXPECT_EQ(ReadFile(dir / "out.arg"), argument);
}

TEST(ProcessLauncherTest, RefusesWhatItCannotStartExactly) {
    auto launcher = ProcessLauncher::Platform();
    ProcessStartInfo relative;
    relative.program = "sh"; // no PATH search
    EXPECT_THROW(launcher->Start(relative), ProcessError);

    ProcessStartInfo windows;
    windows.program = R"(C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe)";
    EXPECT_THROW(launcher->Start(windows), ProcessError);

    ProcessStartInfo missing;
    missing.program = "/nonexistent/tessaryn-helper";
    // Caught by hand instead of with EXPECT_THROW because the message must also name the program.
    try {
        launcher->Start(missing);
        ADD_FAILURE() << "started a missing program";
    } catch (const ProcessError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/tessaryn-helper"), std::string::npos) << e.what();
    }

    ProcessStartInfo nul;
    nul.program = "/bin/true";
    // The explicit length 8 counts the NUL; without it the string would end at "cut" and the case
    // would test nothing.
    nul.environment = {{"TESS_VALUE", std::string("cut\0here", 8)}};
    EXPECT_THROW(launcher->Start(nul), ProcessError) << "a NUL would silently shorten the value";
}

TEST(ProcessLauncherTest, KillEndsARunningProcess) {
    ProcessStartInfo info;
    info.program = "/bin/sleep";
    info.arguments = {"600"};
    auto p = ProcessLauncher::Platform()->Start(info);
    EXPECT_FALSE(p->HasExited());
    p->Kill();
    // Checked with no wait in between: once Kill returns, the process must already count as
    // exited.
    EXPECT_TRUE(p->HasExited());
    p->Kill(); // killing an ended process is a no-op
}

} // namespace
