#pragma once
// The one way a routine waits on a task: `co_await WaitForTask(task);`. The routine goes on in
// the first frame in which the task has ended (at once if it already has; in the same frame when
// the task ends in that frame's Network phase) and reads the ending from the task itself:
// IsSucceeded and Result, IsFaulted and Message, IsCanceled. Nothing is thrown into the routine.
// The co_await also gives the task back, so `auto done = co_await WaitForTask(Fetch());` works.
//
// The wait is a condition on the task's state that the routine runner checks; it adds no
// continuation to the task. A routine stopped while it waits (component destroyed, object
// deactivated, Stop) drops its hold on the task and is never resumed by the task's end.
#include "engine/core/Routine.h"
#include "engine/tasks/Task.h"

#include <utility>

namespace engine {

template <class T> struct WaitForTask : WaitUntil {
    // An empty task handle (Task()) has nothing to wait for: the wait ends at once.
    explicit WaitForTask(Task<T> t)
        : WaitUntil([state = t.StateForEngine()] { return !state || state->Done(); }), task(std::move(t)) {}
    Task<T> await_resume() const { return task; }

    Task<T> task;
};

} // namespace engine
