/*
 * Runs coroutines started on components, step by step. StartRoutine runs one at once up to its
 * first wait; the awaitables store that wait in the state that current points to, and TickRoutines
 * resumes each routine whose wait is met. Nested routines share their parent's state through its
 * stack. A stop requested while a routine runs only sets a flag, because its frames cannot be
 * destroyed while they execute; run destroys them when control comes back.
 */
#include "engine/core/Routine.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <variant>

namespace engine {
namespace detail {

// A wait recorded in frame 10 is met from frame 11 on.
struct WaitFrame {
    long afterFrame;
};
struct WaitTime {
    double until;
};
struct WaitPredicate {
    std::function<bool()> condition;
};
struct WaitOperation {
    std::shared_ptr<AsyncOperation> op;
};
using Wait = std::variant<std::monostate, WaitFrame, WaitTime, WaitPredicate, WaitOperation>;

struct RoutineState {
    // Only compared, never dereferenced, so it may dangle; ownerLife tells whether the component
    // still lives.
    const Component* owner = nullptr;
    std::weak_ptr<Life> ownerLife;
    // Innermost nested routine last; it runs, and its parent goes on when it ends.
    std::vector<std::coroutine_handle<Routine::promise_type>> stack;
    Wait wait;
    bool running = false;
    bool stopped = false;

    bool Finished() const { return stack.empty(); }
    // Also lets go of what the routine waited for (a task's state, a condition's captures).
    void DestroyFrames() {
        wait = std::monostate{};
        // Innermost first, so a nested frame goes before the parent that awaits it.
        while (!stack.empty()) {
            stack.back().destroy();
            stack.pop_back();
        }
    }
    ~RoutineState() { DestroyFrames(); }
};

namespace {
std::vector<std::shared_ptr<RoutineState>>& all() {
    static std::vector<std::shared_ptr<RoutineState>> v;
    return v;
}
// Saved and restored by run, since a routine's step may start another routine, which runs inside
// it.
thread_local RoutineState* current = nullptr;

// A state with no recorded wait counts as ready. With the drift allowance, a wait until 2.0 is met
// from 1.99999 on.
bool ready(const Wait& w) {
    return std::visit(
        [](auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, WaitFrame>)
                return Time::frameCount() > x.afterFrame;
            else if constexpr (std::is_same_v<T, WaitTime>)
                return Time::timeAsDouble() >= x.until - WaitForSeconds::DRIFT_ALLOWANCE;
            else if constexpr (std::is_same_v<T, WaitPredicate>)
                return x.condition();
            else
                return !x.op || x.op->isDone();
        },
        w);
}

void run(RoutineState& s) {
    RoutineState* outer = current;
    current = &s;
    s.running = true;
    while (!s.stack.empty() && !s.stopped) {
        auto top = s.stack.back();
        // Cleared before resuming, so a wait already met cannot carry over into the next one.
        s.wait = std::monostate{};
        top.resume();
        if (s.stopped) break;
        if (s.stack.back() != top) continue; // a nested routine was pushed: run it now
        if (top.done()) {
            // Copied out first: the promise lives in the frame that the next line destroys.
            auto error = top.promise().error;
            top.destroy();
            s.stack.pop_back();
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::Error(std::string("[Routine] stopped by an exception: ") + e.what());
                } catch (...) {
                    Log::Error("[Routine] stopped by an exception");
                }
                // An exception is not passed to the parent routine; it ends the whole stack, whose
                // remaining frames are destroyed below.
                s.stopped = true;
                break;
            }
            continue; // the parent goes on in this same step
        }
        break; // waiting
    }
    s.running = false;
    current = outer;
    if (s.stopped) s.DestroyFrames();
}

void setWait(Wait w) {
    if (current) current->wait = std::move(w);
}
} // namespace

Coroutine StartRoutine(Component* owner, Routine routine) {
    // From here the state owns the frame; Routine's destructor finds an empty handle.
    auto handle = routine.Release();
    if (!handle) return {};
    auto s = std::make_shared<RoutineState>();
    s->owner = owner;
    s->ownerLife = owner->LifeHandle();
    s->stack.push_back(handle);
    // Listed before the first step, so a stop by owner made during that step finds it.
    all().push_back(s);
    run(*s);
    return Coroutine(s);
}

void StopRoutinesOf(const Component* owner) {
    for (auto& s : all())
        if (s->owner == owner && !s->stopped) {
            s->stopped = true;
            if (!s->running) s->DestroyFrames();
        }
}

void TickRoutines() {
    // Steps may start routines and so grow the list. The copy keeps iteration valid and the states
    // alive; routines started meanwhile are first checked in the next tick.
    auto snapshot = all();
    for (auto& s : snapshot) {
        if (s->stopped || s->running || s->Finished()) continue;
        auto life = s->ownerLife.lock();
        if (!life || !life->alive) {
            s->stopped = true;
            s->DestroyFrames();
            continue;
        }
        if (ready(s->wait)) run(*s);
    }
    auto& v = all();
    // Coroutine handles may still hold a state dropped here, and then report it as not running.
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](auto& s) { return !s->running && (s->stopped || s->Finished()); }),
            v.end());
}

void ClearAllRoutines() {
    auto& v = all();
    for (auto& s : v) {
        s->stopped = true;
        // A running routine is only flagged; its caller still holds the state, and run destroys
        // the frames.
        if (!s->running) s->DestroyFrames();
    }
    v.clear();
}

} // namespace detail

void Routine::await_suspend(std::coroutine_handle<promise_type>) {
    // Release empties the awaited Routine, so its destructor does not destroy the frame a second
    // time. The parent already sits below it on the stack.
    if (detail::current) detail::current->stack.push_back(Release());
}

bool Coroutine::IsRunning() const {
    return state_ && !state_->stopped && !state_->Finished();
}

void Coroutine::Stop() {
    if (!state_ || state_->stopped) return;
    state_->stopped = true;
    if (!state_->running) state_->DestroyFrames();
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type>) const {
    detail::setWait(detail::WaitFrame{Time::frameCount()});
}
void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type>) const {
    // Zero or negative seconds still suspend, until a tick checks the wait.
    detail::setWait(detail::WaitTime{Time::timeAsDouble() + seconds});
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type>) const {
    detail::setWait(detail::WaitPredicate{condition});
}
bool WaitFor::await_ready() const {
    return !operation || operation->isDone();
}
void WaitFor::await_suspend(std::coroutine_handle<Routine::promise_type>) const {
    detail::setWait(detail::WaitOperation{operation});
}

} // namespace engine
