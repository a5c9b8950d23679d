/*
 * Starts programs by absolute path with posix_spawn and returns a handle that polls or kills the
 * child. Start refuses strings that a C string could not carry, then builds the argument and
 * environment arrays over strings it holds until the spawn returns. The launcher in use sits in a
 * slot behind a mutex; an empty slot stands for the platform's own, which is what the test reset
 * brings back.
 */
#include "engine/platform/ProcessLauncher.h"

#include "engine/core/TestReset.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {
namespace {

// A C string cannot carry a NUL; cutting the value there would pass the program something else.
void checkNoNul(const std::string& s, const char* what) {
    if (s.find('\0') != std::string::npos)
        throw ProcessError(std::string(what) + " contains a NUL character");
}

// The parent's entries come first, less those that info replaces. With PATH=/bin inherited and
// PATH=/opt in info, the child gets PATH=/opt alone.
std::vector<std::string> buildEnvironment(const ProcessStartInfo& info) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        std::string name = entry.substr(0, eq);
        bool replaced = false;
        for (auto& [k, v] : info.environment)
            replaced = replaced || k == name;
        if (!replaced) env.push_back(std::move(entry));
    }
    for (auto& [k, v] : info.environment) {
        if (k.empty() || k.find('=') != std::string::npos)
            throw ProcessError("invalid environment variable name \"" + k + "\"");
        checkNoNul(k, "an environment variable name");
        checkNoNul(v, "an environment variable");
        env.push_back(k + "=" + v);
    }
    return env;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// while they are in use. The closing null marks the end for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

class PosixProcess final : public Process {
public:
    explicit PosixProcess(pid_t pid) : pid_(pid) {}
    ~PosixProcess() override {
        if (!exited_) HasExited(); // reap it if it has ended, so no zombie stays behind
    }
    bool HasExited() override {
        if (exited_) return true;
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        // waitpid returns 0 while the child still runs. ECHILD means there is no such child left
        // to wait for, so it counts as ended as well.
        if (r == pid_ || (r < 0 && errno == ECHILD)) exited_ = true;
        return exited_;
    }
    void Kill() override {
        // Once a child has been reaped, its pid may belong to another process, so no signal may be
        // sent then.
        if (HasExited()) return;
        if (kill(pid_, SIGKILL) != 0) throw ProcessError(std::string("kill failed: ") + std::strerror(errno));
        int status = 0;
        // Waits until the killed child is reaped; a signal that interrupts the wait only restarts
        // it.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        exited_ = true;
    }

private:
    pid_t pid_;
    bool exited_ = false;
};

// posix_spawn, not posix_spawnp: the program is named by its absolute path and PATH is not searched.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    std::unique_ptr<Process> Start(const ProcessStartInfo& info) override {
        if (info.program.empty() || info.program.front() != '/')
            throw ProcessError("\"" + info.program + "\" is not an absolute path on this platform");
        checkNoNul(info.program, "the program path");
        std::vector<std::string> args{info.program};
        for (auto& a : info.arguments) {
            checkNoNul(a, "an argument");
            args.push_back(a);
        }
        auto env = buildEnvironment(info);
        auto argv = pointers(args);
        auto envp = pointers(env);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, info.program.c_str(), nullptr, nullptr, argv.data(), envp.data());
        // posix_spawn returns the error number itself, so the message is made from rc and not from
        // errno.
        if (rc != 0) throw ProcessError("cannot start \"" + info.program + "\": " + std::strerror(rc));
        return std::make_unique<PosixProcess>(pid);
    }
};

struct Slot {
    std::mutex mutex;
    std::shared_ptr<ProcessLauncher> current;
};
Slot& slot() {
    static Slot s;
    return s;
}

} // namespace

std::shared_ptr<ProcessLauncher> ProcessLauncher::Platform() {
    static const std::shared_ptr<ProcessLauncher> platform = std::make_shared<PosixProcessLauncher>();
    return platform;
}

std::shared_ptr<ProcessLauncher> ProcessLauncher::Current() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    return s.current ? s.current : Platform();
}

void ProcessLauncher::SetCurrent(std::shared_ptr<ProcessLauncher> launcher) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    s.current = std::move(launcher);
}

namespace {
[[maybe_unused]] const bool RESET =
    TestReset::Register("platform.process-launcher", [] { ProcessLauncher::SetCurrent(nullptr); });
}

} // namespace engine
