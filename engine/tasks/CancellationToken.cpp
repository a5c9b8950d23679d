/*
 * Carries a cancel request from a source to the callbacks registered through its tokens. Source
 * and tokens share one CancelState, while registrations, links and timers hold it weakly, so none
 * of those keeps it alive. A direct Cancel, a linked token and the timer all end in
 * CancelState::Cancel, which flips the flag once and runs the callbacks synchronously. No lock
 * guards the state, so calls belong on the main thread.
 */
#include "engine/tasks/CancellationToken.h"

#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskFailure.h"

#include <map>

namespace engine {

namespace detail {
struct CancelState {
    bool cancelled = false;
    long long nextId = 1;
    std::map<long long, std::function<void()>> callbacks; // run in registration order

    void Cancel() {
        if (cancelled) return;
        // Set before the callbacks run, so a Register made from inside one runs its function at
        // once instead of joining the map.
        cancelled = true;
        // Callbacks may register or dispose others, or drop the last owner of this state.
        auto callbacksNow = std::move(callbacks);
        callbacks.clear();
        for (auto& [id, fn] : callbacksNow)
            fn();
    }
};
} // namespace detail

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& o) noexcept {
    if (this != &o) {
        // Removes the callback this object still held; overwriting state_ and id_ first would
        // leave it registered with no handle to remove it.
        Dispose();
        state_ = std::move(o.state_);
        id_ = o.id_;
        o.state_.reset();
        o.id_ = 0;
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (auto s = state_.lock()) s->callbacks.erase(id_);
    state_.reset();
    id_ = 0;
}

bool CancellationToken::IsCancellationRequested() const {
    return state_ && state_->cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
    if (!state_) return {};
    if (state_->cancelled) {
        fn();
        return {};
    }
    const long long id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(fn));
    return CancellationRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource::CancellationTokenSource(const std::vector<CancellationToken>& linkedTo)
    : CancellationTokenSource() {
    std::weak_ptr<detail::CancelState> weak = state_;
    for (const auto& t : linkedTo) {
        if (!t.CanBeCanceled()) continue;
        // A token that is already cancelled runs this lambda inside Register, so the new source
        // starts out cancelled.
        links_.push_back(t.Register([weak] {
            if (auto s = weak.lock()) s->Cancel();
        }));
    }
}

CancellationTokenSource::~CancellationTokenSource() {
    Dispose();
}

std::unique_ptr<CancellationTokenSource> CancellationTokenSource::CreateLinked(CancellationToken a,
                                                                               CancellationToken b) {
    return std::make_unique<CancellationTokenSource>(
        std::vector<CancellationToken>{std::move(a), std::move(b)});
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return state_->cancelled;
}

void CancellationTokenSource::Cancel() {
    if (disposed_) return;
    StopTimer();
    // Keep the state alive through its callbacks even if one of them destroys this source.
    auto keep = state_;
    keep->Cancel();
}

void CancellationTokenSource::CancelAfter(double seconds) {
    if (disposed_ || state_->cancelled) return;
    StopTimer();
    std::weak_ptr<detail::CancelState> weak = state_;
    timerId_ = MainThread::StartTimer(seconds, [weak] {
        if (auto s = weak.lock()) s->Cancel();
    });
}

void CancellationTokenSource::StopTimer() {
    // A fired timer leaves its old id here, which CancelTimer ignores; ids start at 1, so 0 means
    // none.
    if (timerId_ != 0) MainThread::CancelTimer(timerId_);
    timerId_ = 0;
}

void CancellationTokenSource::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    StopTimer();
    // Destroying the registrations takes this source's callbacks out of the linked tokens' states.
    links_.clear();
}

} // namespace engine
