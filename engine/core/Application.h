#pragma once
// The frame loop. One frame, in order:
//   1. Events   platform events (window, pointer, pause/focus/quit) into this frame's input snapshot
//   2. Network  network progress (curl, io_context); completions resume tasks
//   3. first-frame callbacks of components that have not had one
//   4. per-frame callbacks; then routines, delayed calls, then the LateTick hooks (tweens)
//   5. Layout, Render
//   6. objects destroyed this frame are freed; pending scene loads happen
// The clock is whatever the caller passes to Step, so tests choose every delta time.
#include <functional>

namespace engine {

enum class FramePhase { Events, Network, LateTick, Layout, Render };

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

    // Hooks of engine modules into the phases of every frame. Returns an id for RemoveFrameHook.
    static int AddFrameHook(FramePhase phase, std::function<void()> hook);
    static void RemoveFrameHook(int id);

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
    // the frame settings and the one-shot start-up hook state. Frame hooks stay registered.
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
