#include "engine/core/Application.h"

#include "engine/core/Component.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/Lifecycle.h"

#include <cassert>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int SLOT_COUNT = static_cast<int>(FrameStep::Count);
constexpr int CORE = -1;

struct StepDef {
    const char* name;
    int slot;       // a FrameStep filled by its module, or CORE
    void (*core)(); // a step of core's own
};
constexpr StepDef moduleStep(const char* name, FrameStep s) {
    return {name, static_cast<int>(s), nullptr};
}
constexpr StepDef coreStep(const char* name, void (*fn)()) {
    return {name, CORE, fn};
}

// The frame, in order. This list is the one place where the order of a frame is written: a
// step that is not here does not run, and a module's step runs here whichever program links it.
constexpr StepDef FRAME[] = {
    moduleStep("platform events", FrameStep::PlatformEvents),
    moduleStep("input snapshot", FrameStep::InputSnapshot),
    moduleStep("permission answers", FrameStep::PermissionAnswers),
    moduleStep("microphone", FrameStep::Microphone),
    moduleStep("audio loads", FrameStep::AudioLoads),
    moduleStep("audio sources", FrameStep::AudioSources),
    moduleStep("network", FrameStep::Network),
    coreStep("first frames", &Lifecycle::RunStarts),
    coreStep("per-frame callbacks", &Lifecycle::RunUpdates),
    coreStep("routines", &detail::TickRoutines),
    coreStep("delayed calls", &TickDelayedCalls),
    moduleStep("clicks", FrameStep::Clicks),
    moduleStep("tweens", FrameStep::Tweens),
    moduleStep("layout", FrameStep::Layout),
    moduleStep("render", FrameStep::Render),
    coreStep("destroyed objects freed", &Lifecycle::FlushDestroyed),
    coreStep("scene loads", &SceneManager::RunPendingLoads),
};

// Every slot appears once, in the order the enum declares them, so the header's list cannot
// drift from this one.
constexpr bool slotsInEnumOrder() {
    int next = 0;
    for (const StepDef& s : FRAME) {
        if (s.slot == CORE) continue;
        if (s.slot != next) return false;
        ++next;
    }
    return next == SLOT_COUNT;
}
static_assert(slotsInEnumOrder(), "each FrameStep appears once in FRAME, in declaration order");

// What the modules filled; constant-initialised, so fills from other files' static
// initialisers find it ready whatever the order of initialisation.
constinit void (*slots[SLOT_COUNT])() = {};
constinit bool framesRan = false;

std::function<void(std::string_view)>& observer() {
    static std::function<void(std::string_view)> o;
    return o;
}

void (*functionOf(const StepDef& s))() {
    return s.slot == CORE ? s.core : slots[s.slot];
}

std::vector<std::function<void()>>& afterFirstLoad() {
    static std::vector<std::function<void()>> v;
    return v;
}
} // namespace

void Application::Step(float dt) {
    Time::deltaTime_ = dt;
    Time::timeD_ += dt;
    Time::time_ = static_cast<float>(Time::timeD_);
    ++Time::frameCount_;
    framesRan = true;

    for (const StepDef& s : FRAME) {
        void (*fn)() = functionOf(s);
        if (!fn) continue;
        if (observer()) observer()(s.name);
        fn();
    }
}

void Application::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        Step(dt);
}

bool Application::FillFrameStep(FrameStep slot, void (*fn)()) {
    const int i = static_cast<int>(slot);
    const char* why = nullptr;
    if (i < 0 || i >= SLOT_COUNT || !fn)
        why = "no such step";
    else if (slots[i])
        why = "already filled";
    else if (framesRan)
        why = "frames have already run"; // a step added on first use would run out of place
    if (why) {
        std::string name = "?";
        for (const StepDef& s : FRAME)
            if (s.slot == i) name = s.name;
        Log::Error("[Application] frame step '" + name + "' refused: " + why);
        assert(!"a frame step is filled once, at static-initialisation time");
        return false;
    }
    slots[i] = fn;
    return true;
}

std::vector<std::string_view> Application::FrameSteps() {
    std::vector<std::string_view> names;
    for (const StepDef& s : FRAME)
        if (functionOf(s)) names.emplace_back(s.name);
    return names;
}

void Application::SetStepObserverForTests(std::function<void(std::string_view)> o) {
    observer() = std::move(o);
}

void Application::RunAfterFirstSceneLoad(std::function<void()> fn) {
    assert(!firstSceneHooksRan_ && "a first-scene hook is registered before the first scene loads");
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
}

} // namespace engine
