#pragma once
// Base fixture for tests that use the object model: every test starts and ends with no scenes,
// a clock at zero and empty content caches.
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        // Components get their OnDestroy and cancel what they still wait for; a few frames let
        // those cancellations run their tasks to the end, so no coroutine is left suspended.
        engine::SceneManager::UnloadAll();
        engine::Application::StepFrames(3, 0.0f);
        engine::Application::ResetForTests();
        engine::AssetDatabase::ClearCache();
        engine::Prefab::ClearCache();
    }
    // Runs n frames of dt seconds (1/60 by default).
    static void Frames(int n, float dt = 1.0f / 60) { engine::Application::StepFrames(n, dt); }
};

} // namespace testsupport
