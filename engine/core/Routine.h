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
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class AsyncOperation;

namespace detail {
struct RoutineState;
}

class [[nodiscard]] Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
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
