#pragma once
// A task that code completes by hand: network callbacks and timers end it with a result, a
// failure or a cancellation; the first ending wins.
#include "engine/tasks/Task.h"

namespace engine {

template <class T = void> class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->Done(); }

    template <class... A> bool TrySetResult(A&&... value) {
        return state_->TrySucceed(std::forward<A>(value)...);
    }
    bool TrySetFailure(const TaskFailure& f) { return state_->TryFail(f.Kind(), f.what(), f.ParamName()); }
    bool TrySetFailure(std::string message) {
        return state_->TryFail(FailureKind::Plain, std::move(message));
    }
    bool TrySetCanceled() { return state_->TryCancel(); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

} // namespace engine
