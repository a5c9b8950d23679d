#pragma once
// The frame loop. Where the frame order is written: the list `FRAME` at the top of
// engine/core/Application.cpp is the frame, one named step after another, and nothing else runs
// in a frame. In short:
//   1. platform events (window, pointer, pause/focus/quit), then this frame's input snapshot;
//      permission answers, microphone capture, audio loads, audio sources
//   2. network progress (curl, io_context), timers, the main-thread queue; completions resume tasks
//   3. first-frame callbacks of components that have not had one
//   4. per-frame callbacks; then routines, delayed calls, clicks, tweens
//   5. layout, render
//   6. objects destroyed this frame are freed; pending scene loads happen
// engine/core cannot see the other modules, so each of their steps is a slot in that list that
// its module fills with its function at static-initialisation time (FillFrameStep); a module
// never adds itself on first use, so the frame is the same in the game and in every test
// program, whatever was used first. The game's loop (app/GameLoop.cpp) calls Step and nothing
// else; the platform event pump is the first step (engine/ui/PlatformEvents.cpp).
// The clock is whatever the caller passes to Step, so tests choose every delta time.
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// The slots of the frame that other modules fill (the frame's own steps in core have no slot).
// Declared in frame order; the list in Application.cpp is the order, and checks this one.
enum class FrameStep {
    PlatformEvents,    // engine/ui: the platform's events into the input queue and window notices
    InputSnapshot,     // engine/ui: the queued input becomes this frame's snapshot
    PermissionAnswers, // engine/platform: answers to permission requests made last frame
    Microphone,        // engine/audio: captured samples into the recording clips
    AudioLoads,        // engine/audio: clip loads asked for last frame
    AudioSources,      // engine/audio: sources whose clips have ended stop playing
    Network,           // engine/tasks: pollers, timers, then the main-thread queue
    Clicks,            // engine/ui: pointer input routed to the UI
    Tweens,            // engine/ui
    Layout,            // engine/ui: every canvas laid out
    Render,            // engine/ui: drawn by the current renderer, if any
    Count
};

class Time {
public:
    static float time() { return time_; }           // game time in seconds at this frame
    static float deltaTime() { return deltaTime_; } // the delta of this frame
    static double timeAsDouble() { return timeD_; }
    static long frameCount() { return frameCount_; }

private:
    friend class Application;
    static inline float time_ = 0;
    static inline double timeD_ = 0;
    static inline float deltaTime_ = 0;
    static inline long frameCount_ = 0;
};

class Application {
public:
    // Runs one whole frame whose delta time is dt seconds.
    static void Step(float dt);
    // Runs n frames of dt each (tests).
    static void StepFrames(int n, float dt);

    // A module fills its slot once, from a static initialiser of its own .cpp:
    //   [[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::Tweens, &TickTweens);
    // Refused (false, and an error logged) for a slot already filled or once frames have run:
    // a step added later would run in a different place in different programs.
    static bool FillFrameStep(FrameStep slot, void (*fn)());

    // The names of the frame's steps in the order they run; empty slots are left out.
    static std::vector<std::string_view> FrameSteps();
    // Tests: called with each step's name just before it runs (nullptr: no observer).
    static void SetStepObserverForTests(std::function<void(std::string_view)> observer);

    // Runs once per process: after the first loaded scene's creation callbacks, before its first
    // frame. Register at static-initialisation time or before the first scene loads.
    static void RunAfterFirstSceneLoad(std::function<void()> fn);

    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetVSyncCount(int count) { vSyncCount_ = count; }
    static int VSyncCount() { return vSyncCount_; }

    // Platform notifications, delivered at once to every active, enabled component.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuit();

    static bool IsQuitRequested() { return quitRequested_; }
    static void RequestQuit() { quitRequested_ = true; }

    // Tests: destroys every scene (persistent ones included) without callbacks, resets the clock,
    // the frame settings and the one-shot start-up hook state. Filled frame steps stay.
    static void ResetForTests();

private:
    friend class SceneManager;
    static void AfterSceneLoaded();
    static inline int targetFrameRate_ = -1;
    static inline int vSyncCount_ = 1;
    static inline bool quitRequested_ = false;
    static inline bool firstSceneHooksRan_ = false;
};

} // namespace engine
