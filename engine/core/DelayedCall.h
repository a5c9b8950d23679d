#pragma once
// Cancellable delayed calls on the game clock. A call bound to an owner is dropped when the owner is
// destroyed (Component::CallLater binds to the component).
#include <functional>
#include <memory>

namespace engine {

class Object;

class DelayedCall {
public:
    DelayedCall() = default;
    // Calls fn at the first frame whose game time is at least now + seconds (after routines).
    static DelayedCall After(float seconds, std::function<void()> fn, const Object* owner = nullptr);

    void Cancel();
    bool IsPending() const;

    struct State;

private:
    explicit DelayedCall(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
    friend void TickDelayedCalls();
};

void TickDelayedCalls();
void ClearDelayedCalls();

} // namespace engine
