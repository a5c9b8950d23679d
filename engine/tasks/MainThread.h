#pragma once
// The main thread's work queue and timers. Everything of the game runs on one thread: network
// completions, task continuations and timers are queued here and run in the frame loop's
// Network phase, after the network pollers (curl, io_context) have made their progress.
#include <functional>

namespace engine {

namespace MainThread {

// Queues fn to run in the Network phase of the current or next frame. Safe to call from any
// thread (test fakes run on their own threads), though only the main thread drains the queue.
void Post(std::function<void()> fn);

// Pollers run first in every Network phase, in the order they were added (curl, io_context).
int AddPoller(std::function<void()> poller);
void RemovePoller(int id);

// A one-shot timer on the engine clock (Time::timeAsDouble): fn runs in the first Network phase
// whose game time has reached now + seconds. Returns an id for CancelTimer.
long long StartTimer(double seconds, std::function<void()> fn);
void CancelTimer(long long id);

// One Network phase: pollers, due timers, then the queue until it is empty. The frame loop calls
// it; tests that drive no frames may call it directly.
void RunNetworkPhase();

// Number of queued items and live timers (tests check that nothing was left behind).
int PendingCount();

} // namespace MainThread

} // namespace engine
