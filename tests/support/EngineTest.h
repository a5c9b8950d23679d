#pragma once
// The one fixture base of the tests: every test starts and ends with the engine as a fresh
// process has it. No scenes, a clock at zero, and every module's process-wide state (input,
// tweens, screen size, renderer, caches, content root, audio device and volume, permissions,
// platform services, network limits, the settings store, the log console ...) reset through the
// resets the modules register (engine/core/TestReset.h). A fixture derived from this one adds
// only what is its own (a settings file of its own, a scene, quiet logs), never a reset of an
// engine global: a module's new global is reset here for every test as soon as it registers.
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { ResetEngine(); }
    // By now the derived fixture's members are gone, its fake servers with them: a request still
    // waiting on one (a server that never answers) fails at once in the frames of this reset.
    ~EngineTest() override {
        if (engine::TestReset::InFlight() > 0) ResetEngine();
    }

    // What a fixture adds to a fresh engine: a settings file or content folder of its own, quiet
    // logs, an audio driver. Runs after every reset, so it survives a Reset() in the middle of
    // a test too. Never a reset of an engine global: ResetEngine does all of those.
    virtual void StartRun() {}

    // Between the rows of a table: a fresh engine, then the fixture's own start again.
    void Reset() {
        ResetEngine();
        StartRun();
    }

public:
    // Every engine global as a fresh process has it (no fixture start).
    static void ResetEngine() {
        // Components get their OnDestroy and cancel what they still wait for; a few frames let
        // those cancellations run their tasks to the end, so no coroutine is left suspended.
        engine::SceneManager::UnloadAll();
        engine::Application::StepFrames(3, 0.0f);
        // A request once sent runs to its end (the test's fake servers still answer): frames
        // until the last one has, for a bounded real time, so its coroutine ends too.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (engine::TestReset::InFlight() > 0 && std::chrono::steady_clock::now() < until) {
            engine::Application::Step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::Application::ResetForTests();
        engine::TestReset::RunAll();
        // Tests never play through the machine's sound card: clips play on the engine's clock.
        // A test that needs the disk driver chooses it (audiotest::UseDriver).
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The settings store reopens lazily after the reset; never in the learner's own folder.
        if (!std::getenv("TESSARYN_DATA_DIR")) setenv("TESSARYN_DATA_DIR", ProcessDataDir().c_str(), 1);
    }

protected:
    // Runs n frames of dt seconds (1/60 by default).
    static void Frames(int n, float dt = 1.0f / 60) { engine::Application::StepFrames(n, dt); }

private:
    // One folder for the whole test program, removed when it exits.
    static std::string ProcessDataDir() {
        static TempDir dir;
        return dir.Path().string();
    }
};

} // namespace testsupport
