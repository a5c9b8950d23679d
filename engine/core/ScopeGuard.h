#pragma once
// Runs a clean-up when the scope it guards ends, however it ends: a return, an exception, or a
// coroutine frame destroyed while it waits. A service restores its busy state with one, so that
// the state never depends on an event handler returning.
#include <utility>

namespace engine {

template <class F> class ScopeGuard {
public:
    explicit ScopeGuard(F fn) : fn_(std::move(fn)) {}
    ~ScopeGuard() { fn_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    F fn_;
};

} // namespace engine
