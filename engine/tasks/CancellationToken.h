#pragma once
// Cancellation: a source owns the right to cancel; its tokens only observe. Callbacks registered
// on a token run synchronously, on the main thread, when the source is cancelled. Sources can be
// linked to other tokens (cancelled when any of them is) and cancelled after a delay on the engine
// clock. Disposing a source unlinks it and drops its timer; its tokens keep their current state.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct CancelState;
}

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancelState> state, long long id)
        : state_(std::move(state)), id_(id) {}
    CancellationRegistration(CancellationRegistration&& o) noexcept { *this = std::move(o); }
    CancellationRegistration& operator=(CancellationRegistration&& o) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }
    // Removes the callback if it has not run yet.
    void Dispose();

private:
    std::weak_ptr<detail::CancelState> state_;
    long long id_ = 0;
};

class CancellationToken {
public:
    CancellationToken() = default; // None: never cancelled
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const;
    // fn runs at once when already cancelled, else when the source is cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> fn) const;

    // Tokens of the same source compare equal; None equals None.
    bool operator==(const CancellationToken& o) const { return state_ == o.state_; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    // Cancelled when any of the given tokens is (None tokens are ignored).
    explicit CancellationTokenSource(const std::vector<CancellationToken>& linkedTo);
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    static std::unique_ptr<CancellationTokenSource> CreateLinked(CancellationToken a,
                                                                 CancellationToken b = {});

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;
    bool IsDisposed() const { return disposed_; }
    // Cancelling twice, or after Dispose, does nothing.
    void Cancel();
    // Cancels once `seconds` of game time have passed (replacing an earlier cancel-after).
    void CancelAfter(double seconds);
    void Dispose();

private:
    void StopTimer();
    std::shared_ptr<detail::CancelState> state_;
    std::vector<CancellationRegistration> links_;
    long long timerId_ = 0;
    bool disposed_ = false;
};

} // namespace engine
