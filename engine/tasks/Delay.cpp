/*
 * Builds a task that a game-time timer or the token ends, whichever comes first, each path
 * withdrawing the other. An already cancelled token wins over a zero delay.
 */
#include "engine/tasks/Delay.h"

#include "engine/tasks/TaskCompletionSource.h"

namespace engine {

namespace {
struct DelayState {
    TaskCompletionSource<void> tcs;
    long long timerId = 0;
    CancellationRegistration registration;
};
} // namespace

Task<void> Delay(int milliseconds, CancellationToken token) {
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
    if (milliseconds <= 0) return CompletedTask();
    auto st = std::make_shared<DelayState>();
    Task<void> task = st->tcs.GetTask();
    st->timerId = MainThread::StartTimer(milliseconds / 1000.0, [st] {
        st->registration.Dispose();
        st->tcs.TrySetResult();
    });
    // The registration holds only a weak link, so a fired timer frees everything.
    std::weak_ptr<DelayState> weak = st;
    st->registration = token.Register([weak] {
        // CancelTimer destroys the timer's lambda and its strong reference, so s must keep the
        // state alive for TrySetCanceled.
        if (auto s = weak.lock()) {
            MainThread::CancelTimer(s->timerId);
            s->tcs.TrySetCanceled();
        }
    });
    return task;
}

} // namespace engine
