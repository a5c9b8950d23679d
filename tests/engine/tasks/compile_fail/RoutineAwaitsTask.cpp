// Compiled on its own by the tests of this folder: each FORM but 0 must be refused by the
// compiler, and FORM 0 (the same file with the explicit wait) must compile, which shows that the
// refusals come from the routine's promise and not from a broken command line.
#include "engine/core/Routine.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WaitForTask.h"

using namespace engine;

Task<int> Fetch();

Routine Waits(Task<int> task) {
#if FORM == 0
    co_await WaitForTask(task);
    co_await NextFrame();
#elif FORM == 1
    int value = co_await task; // the wrong form: a task awaited as if the routine were a task
    (void)value;
#elif FORM == 2
    co_await Fetch();
#elif FORM == 3
    co_await task.operator co_await();
#endif
}
