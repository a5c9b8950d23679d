#pragma once
// The one way a routine waits on a task: `co_await WaitForTask(task);`. The routine goes on in
// the first frame in which the task has ended (at once if it already has; in the same frame when
// the task ends in that frame's Network phase) and reads the ending from the task itself:
// IsSucceeded and Result, IsFaulted and Message, IsCanceled. Nothing is thrown into the routine.
// The co_await also gives the task back, so `auto done = co_await WaitForTask(Fetch());` works.
//
// No wait need be unbounded: `co_await WaitForTask(task, 30)` goes on once the task has ended or
// 30 seconds of game time (the clock WaitForSeconds reads) have passed since the wait was made,
// whichever comes first. At the limit the task is still running (`!task.IsCompleted()`): it runs
// on to its own end, which nobody waits for any more.
//
// The wait is a condition on the task's state that the routine runner checks; it adds no
// continuation to the task. A routine stopped while it waits (component destroyed, object
// deactivated, Stop) drops its hold on the task and is never resumed by the task's end.
#include "engine/core/Application.h"
#include "engine/core/Routine.h"
#include "engine/tasks/Task.h"

#include <utility>

namespace engine {

template <class T> struct WaitForTask : WaitUntil {
    // An empty task handle (Task()) has nothing to wait for: the wait ends at once.
    explicit WaitForTask(Task<T> t)
        : WaitUntil([state = t.StateForEngine()] { return !state || state->Done(); }), task(std::move(t)) {}

    // A limit that is not a positive number of seconds ends the wait at once, unless the task has
    // already ended.
    WaitForTask(Task<T> t, float limitSeconds)
        : WaitUntil([state = t.StateForEngine(), until = Deadline(limitSeconds)] {
              return !state || state->Done() ||
                     Time::timeAsDouble() >= until - WaitForSeconds::DRIFT_ALLOWANCE;
          }),
          task(std::move(t)) {}

    Task<T> await_resume() const { return task; }

    Task<T> task;

private:
    static double Deadline(float limitSeconds) {
        const double now = Time::timeAsDouble();
        return limitSeconds > 0 ? now + static_cast<double>(limitSeconds) : now;
    }
};

} // namespace engine
