#pragma once
// Audio test helpers: choosing SDL's audio driver for a test, clips made by code, and a bounded
// wait for work that SDL's own audio thread does in real time (capture, disk output).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace audiotest {

// Restarts SDL audio on `driver` with the given SDL_DISKAUDIO* settings ("" unsets one).
inline void UseDriver(const std::string& driver, const std::string& fileIn = "",
                      const std::string& fileOut = "") {
    engine::AudioSystem::Restart();
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    auto set = [](const char* name, const std::string& v) {
        if (v.empty())
            unsetenv(name);
        else
            setenv(name, v.c_str(), 1);
    };
    set("SDL_DISKAUDIOFILEIN", fileIn);
    set("SDL_DISKAUDIOFILE", fileOut);
    // The disk driver waits this many milliseconds per buffer: fast, but not a busy loop.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
}

inline std::shared_ptr<engine::AudioClip> ConstantClip(float seconds, int frequency, float value = 0.5f) {
    auto frames = static_cast<size_t>(seconds * static_cast<float>(frequency));
    return engine::AudioClip::Create("constant", std::vector<float>(frames, value), 1, frequency);
}

// Steps frames until `done` holds, for at most `guardSeconds` of real time; SDL's audio thread
// runs on the real clock, so this is the one place where tests wait for it.
inline bool StepUntil(const std::function<bool()>& done, double guardSeconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine::Application::Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string DataFile(const std::string& name) {
    return std::string(TESS_TEST_DATA_DIR) + "/audio/" + name;
}

} // namespace audiotest
