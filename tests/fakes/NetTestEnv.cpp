/*
 * Points the process environment at the fakes and restores it on destruction, and steps the engine
 * while a test waits for them. The constructor saves both variables before it overwrites them. The
 * environment belongs to the whole process, so nested objects must end in the reverse order of
 * their creation.
 */
#include "tests/fakes/NetTestEnv.h"

#include "engine/core/Application.h"
#include "tests/fakes/NetTestHooks.h"
#include "tests/fakes/TestPki.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fakes {

namespace {
constexpr const char* RESOLVE = NetTestHooks::RESOLVE_ENV;
constexpr const char* CA = NetTestHooks::CA_FILE_ENV;

// Keeps "unset" apart from "set but empty", so Restore can remove a variable that was not there
// before.
std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}
void Restore(const char* name, const std::optional<std::string>& v) {
    if (v)
        setenv(name, v->c_str(), 1);
    else
        unsetenv(name);
}
} // namespace

NetTestEnv::NetTestEnv(const std::vector<std::pair<std::string, int>>& hosts, bool trustTestCa)
    : oldResolve_(Get(RESOLVE)), oldCa_(Get(CA)) {
    NetTestHooks::Install();
    std::string value;
    for (const auto& [host, port] : hosts) {
        if (!value.empty()) value += ",";
        value += host + ":443:127.0.0.1:" + std::to_string(port);
    }
    setenv(RESOLVE, value.c_str(), 1);
    if (trustTestCa)
        setenv(CA, TestPki::Get().CaFile().c_str(), 1);
    else
        unsetenv(CA);
}

NetTestEnv::~NetTestEnv() {
    Restore(RESOLVE, oldResolve_);
    Restore(CA, oldCa_);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds realLimit) {
    const auto deadline = std::chrono::steady_clock::now() + realLimit;
    // The condition is tested before the clock, so one that already holds returns true without
    // stepping a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Application::Step(1.0f / 60.0f);
        // The fakes run on their own threads; give them the CPU between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace fakes
