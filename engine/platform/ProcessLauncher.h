#pragma once
// Starting a helper program directly (never through a shell): an absolute program path, its
// arguments one by one, and environment variables added to the parent's. What a caller passes as
// an argument or a variable reaches the program unchanged and is never parsed as a command line.
// Tests install a fake as the current launcher.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ProcessStartInfo {
    std::string program; // absolute path
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment; // added to (or replacing) the parent's
    bool createNoWindow = false;                                  // Windows: no console window
    bool hiddenWindow = false;                                    // Windows: a hidden window style
};

class Process {
public:
    virtual ~Process() = default;
    virtual bool HasExited() = 0;
    // Ends the process at once; throws ProcessError when that fails.
    virtual void Kill() = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Throws ProcessError when the program cannot be started.
    virtual std::unique_ptr<Process> Start(const ProcessStartInfo& info) = 0;

    // The launcher new users take: the platform's own unless a test has set one.
    static std::shared_ptr<ProcessLauncher> Current();
    // nullptr restores the platform's launcher.
    static void SetCurrent(std::shared_ptr<ProcessLauncher> launcher);
    static std::shared_ptr<ProcessLauncher> Platform();
};

} // namespace engine
