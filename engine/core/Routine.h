#pragma once
// Routines: C++20 coroutines started on a component. They run at once until their first wait,
// then resume after the per-frame callbacks of the frame whose condition holds. They stop when
// their component is destroyed or its object leaves the active hierarchy.
//
//   Routine Fade(float d) {
//       for (float t = 0; t < d; t += Time::deltaTime()) { ...; co_await NextFrame(); }
//       co_await WaitForSeconds(0.5f);
//       co_await OtherRoutine();   // nested: runs at once, we go on when it ends
//   }
//
// A routine waits only for what its own runner knows how to resume: NextFrame, WaitForSeconds,
// WaitUntil (and waits built on it), WaitFor (an async operation) and nested routines. Anything
// else is refused at compile time, a Task above all: a task resumes its awaiters from the main
// thread's queue, which knows nothing of the routine's owner, so the routine would go on the next
// frame with no result and later be resumed again after it had been freed.
//
// How a routine waits on a task: through the explicit wait of engine/tasks/WaitForTask.h,
//
//   Task<DeepSeekResponse> verdict = chat->ChatAsync(prompt, system);
//   WaitForTask replyOrLimit(verdict, 30); // goes on in the frame in which the task has ended,
//   co_await replyOrLimit;                 // or once 30 s of game time have passed
//   if (!verdict.IsCompleted()) ShowNoReply();
//   else if (verdict.IsSucceeded()) Use(verdict.Result());
//   else if (verdict.IsCanceled()) ...; else Show(verdict.Message());
//
// The wait is a condition the runner checks each frame; it registers nothing with the task, so
// a routine that stops first (its component destroyed, its object deactivated, Stop) just lets
// go of the task, and the task's later end resumes nothing.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class AsyncOperation;

class Routine;
struct NextFrame;
struct WaitForSeconds;
struct WaitUntil;
struct WaitFor;

namespace detail {
struct RoutineState;
}

// What a routine may co_await. A wait of one's own is a WaitUntil (derive from it to give the
// wait a result, as WaitForTask does). A Task is not one of these: wait on it with WaitForTask.
template <class A>
concept RoutineAwaitable = std::same_as<std::remove_cvref_t<A>, Routine> ||
    std::same_as<std::remove_cvref_t<A>, NextFrame> || std::same_as<std::remove_cvref_t<A>, WaitForSeconds> ||
    std::same_as<std::remove_cvref_t<A>, WaitFor> || std::derived_from<std::remove_cvref_t<A>, WaitUntil>;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Every co_await in a routine passes through here; only a RoutineAwaitable gets through.
        template <RoutineAwaitable A> A&& await_transform(A&& wait) noexcept { return std::forward<A>(wait); }
        std::exception_ptr error;
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine inside a routine runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// A started routine; Stop ends it where it waits.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

// Awaitables. Each records what the running routine waits for.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type>) const;
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    // Float frame deltas drift a little: a wait for a game time ends this close to it.
    static constexpr double DRIFT_ALLOWANCE = 1e-5;
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type>) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type>) const;
    void await_resume() const noexcept {}
};
struct WaitFor {
    std::shared_ptr<AsyncOperation> operation;
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<Routine::promise_type>) const;
    void await_resume() const noexcept {}
};

namespace detail {
Coroutine StartRoutine(Component* owner, Routine routine);
void StopRoutinesOf(const Component* owner);
void TickRoutines();
void ClearAllRoutines();
} // namespace detail

} // namespace engine
