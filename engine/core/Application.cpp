#include "engine/core/Application.h"

#include "engine/core/Component.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
};
std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
}
int nextHookId = 1;
std::vector<std::function<void()>>& afterFirstLoad() {
    static std::vector<std::function<void()>> v;
    return v;
}
void runPhase(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    auto snapshot = hooks();
    for (auto& h : snapshot)
        if (h.phase == phase) h.fn();
}
} // namespace

void Application::Step(float dt) {
    Time::deltaTime_ = dt;
    Time::timeD_ += dt;
    Time::time_ = static_cast<float>(Time::timeD_);
    ++Time::frameCount_;

    runPhase(FramePhase::Events);
    runPhase(FramePhase::Network);
    Lifecycle::RunStarts();
    Lifecycle::RunUpdates();
    detail::TickRoutines();
    TickDelayedCalls();
    runPhase(FramePhase::LateTick);
    runPhase(FramePhase::Layout);
    runPhase(FramePhase::Render);
    Lifecycle::FlushDestroyed();
    SceneManager::RunPendingLoads();
}

void Application::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        Step(dt);
}

int Application::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks().push_back({nextHookId, phase, std::move(hook)});
    return nextHookId++;
}

void Application::RemoveFrameHook(int id) {
    auto& h = hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

void Application::RunAfterFirstSceneLoad(std::function<void()> fn) {
    afterFirstLoad().push_back(std::move(fn));
}

void Application::AfterSceneLoaded() {
    if (firstSceneHooksRan_) return;
    firstSceneHooksRan_ = true;
    for (auto& fn : afterFirstLoad())
        fn();
}

void Application::NotifyPause(bool paused) {
    for (Component* c : Lifecycle::EnabledComponents())
        if (c->IsAlive()) c->OnApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
    for (Component* c : Lifecycle::EnabledComponents())
        if (c->IsAlive()) c->OnApplicationFocus(focused);
}

void Application::NotifyQuit() {
    for (Component* c : Lifecycle::EnabledComponents())
        if (c->IsAlive()) c->OnApplicationQuit();
}

void Application::ResetForTests() {
    SceneManager::DestroyEverything();
    detail::ClearAllRoutines();
    ClearDelayedCalls();
    Time::time_ = 0;
    Time::timeD_ = 0;
    Time::deltaTime_ = 0;
    Time::frameCount_ = 0;
    targetFrameRate_ = -1;
    vSyncCount_ = 1;
    quitRequested_ = false;
    firstSceneHooksRan_ = false;
    Random::SetSeed(Random::DEFAULT_SEED);
}

} // namespace engine
