#pragma once
// Task<T>: an eager C++20 coroutine for network work. It runs until its first wait before the call
// returns; every later resumption is queued on the main thread (MainThread::Post) and runs in the
// frame loop's Network phase. A task ends succeeded with a value, faulted (kind + message) or
// cancelled. Awaiting a faulted task throws TaskFailure, a cancelled one OperationCanceled; a
// task that has already ended is awaited without suspending.
//
// Keep `co_await` operands simple named values: `auto t = Foo(); co_await t;`, never a `?:`
// temporary (a compiler fault destroys such temporaries twice).
#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskFailure.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

struct TaskStateBase {
    TaskStatus status = TaskStatus::Running;
    FailureKind kind = FailureKind::Plain;
    std::string message;
    std::string paramName;
    std::vector<std::function<void()>> continuations;

    bool Done() const { return status != TaskStatus::Running; }

    // Each continuation is queued, never run inline, so a completion raised deep inside a
    // network callback resumes its awaiters from the frame loop.
    void Finish(TaskStatus s) {
        status = s;
        auto conts = std::move(continuations);
        continuations.clear();
        for (auto& c : conts)
            MainThread::Post(std::move(c));
    }
    bool TryFail(FailureKind k, std::string msg, std::string param = {}) {
        if (Done()) return false;
        kind = k;
        message = std::move(msg);
        paramName = std::move(param);
        Finish(TaskStatus::Faulted);
        return true;
    }
    bool TryCancel() {
        if (Done()) return false;
        message = OperationCanceled().what();
        Finish(TaskStatus::Canceled);
        return true;
    }
    void FailFromCurrentException() {
        try {
            throw;
        } catch (const OperationCanceled&) {
            TryCancel();
        } catch (const TaskFailure& f) {
            TryFail(f.Kind(), f.what(), f.ParamName());
        } catch (const std::exception& e) {
            TryFail(FailureKind::Plain, e.what());
        } catch (...) {
            TryFail(FailureKind::Plain, "unknown error");
        }
    }
    void RethrowIfNotSucceeded() const {
        if (status == TaskStatus::Canceled) throw OperationCanceled();
        if (status == TaskStatus::Faulted) throw TaskFailure(message, kind, paramName);
    }
};

template <class T> struct TaskState : TaskStateBase {
    std::optional<T> value;
    bool TrySucceed(T v) {
        if (Done()) return false;
        value.emplace(std::move(v));
        Finish(TaskStatus::Succeeded);
        return true;
    }
};

template <> struct TaskState<void> : TaskStateBase {
    bool TrySucceed() {
        if (Done()) return false;
        Finish(TaskStatus::Succeeded);
        return true;
    }
};

template <class T> struct TaskPromise;

} // namespace detail

template <class T = void> class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using State = detail::TaskState<T>;

    Task() = default; // an empty handle: IsValid() is false
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_->status; }
    bool IsCompleted() const { return state_->Done(); }
    bool IsSucceeded() const { return state_->status == TaskStatus::Succeeded; }
    bool IsFaulted() const { return state_->status == TaskStatus::Faulted; }
    bool IsCanceled() const { return state_->status == TaskStatus::Canceled; }
    FailureKind FailureKindOf() const { return state_->kind; }
    const std::string& Message() const { return state_->message; }
    const std::string& ParamName() const { return state_->paramName; }

    // The value of a succeeded task; throws what awaiting would throw otherwise.
    decltype(auto) Result() const {
        state_->RethrowIfNotSucceeded();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
    }

    // fn runs on the main thread (queued) once the task has ended; at the next drain if it has.
    void OnCompleted(std::function<void()> fn) const {
        if (state_->Done())
            MainThread::Post(std::move(fn));
        else
            state_->continuations.push_back(std::move(fn));
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->Done(); }
        void await_suspend(std::coroutine_handle<> h) const {
            state->continuations.push_back([h] { h.resume(); });
        }
        T await_resume() const {
            state->RethrowIfNotSucceeded();
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

    static Task FromFailure(TaskFailure f) {
        auto s = std::make_shared<State>();
        s->TryFail(f.Kind(), f.what(), f.ParamName());
        return Task(s);
    }
    static Task FromCanceled() {
        auto s = std::make_shared<State>();
        s->TryCancel();
        return Task(s);
    }

    const std::shared_ptr<State>& StateForEngine() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

template <class T> Task<T> FromResult(T value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->TrySucceed(std::move(value));
    return Task<T>(s);
}
inline Task<void> CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->TrySucceed();
    return Task<void>(s);
}

namespace detail {

template <class T> struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; } // eager
    std::suspend_never final_suspend() noexcept { return {}; }   // the frame frees itself
    void unhandled_exception() { state->FailFromCurrentException(); }
};

template <class T> struct TaskPromise : TaskPromiseBase<T> {
    void return_value(T v) { this->state->TrySucceed(std::move(v)); }
};

template <> struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() { this->state->TrySucceed(); }
};

} // namespace detail

} // namespace engine
