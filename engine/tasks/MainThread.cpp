#include "engine/tasks/MainThread.h"

#include "engine/core/Application.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::MainThread {

namespace {

struct Timer {
    double due;
    std::function<void()> fn;
};

struct State {
    std::mutex queueMutex; // guards queue only: Post may come from another thread
    std::deque<std::function<void()>> queue;
    std::vector<std::pair<int, std::function<void()>>> pollers;
    int nextPollerId = 1;
    // Ordered by (due time, id) so timers due at the same time fire in start order.
    std::map<std::pair<double, long long>, std::function<void()>> timers;
    std::map<long long, double> timerDue;
    long long nextTimerId = 1;
};

State& shared() {
    static State state;
    return state;
}

[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::Network, &RunNetworkPhase);

void runDueTimers() {
    State& s = shared();
    const double now = Time::timeAsDouble();
    while (!s.timers.empty() && s.timers.begin()->first.first <= now) {
        auto node = s.timers.extract(s.timers.begin());
        s.timerDue.erase(node.key().second);
        node.mapped()();
    }
}

bool drainOnce() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(shared().queueMutex);
        batch.swap(shared().queue);
    }
    for (auto& fn : batch)
        fn();
    return !batch.empty();
}

} // namespace

void Post(std::function<void()> fn) {
    std::lock_guard lock(shared().queueMutex);
    shared().queue.push_back(std::move(fn));
}

int AddPoller(std::function<void()> poller) {
    State& s = shared();
    s.pollers.emplace_back(s.nextPollerId, std::move(poller));
    return s.nextPollerId++;
}

void RemovePoller(int id) {
    auto& p = shared().pollers;
    p.erase(std::remove_if(p.begin(), p.end(), [id](const auto& e) { return e.first == id; }), p.end());
}

long long StartTimer(double seconds, std::function<void()> fn) {
    State& s = shared();
    const long long id = s.nextTimerId++;
    const double due = Time::timeAsDouble() + std::max(0.0, seconds);
    s.timers.emplace(std::make_pair(due, id), std::move(fn));
    s.timerDue.emplace(id, due);
    return id;
}

void CancelTimer(long long id) {
    State& s = shared();
    auto it = s.timerDue.find(id);
    if (it == s.timerDue.end()) return;
    s.timers.erase(std::make_pair(it->second, id));
    s.timerDue.erase(it);
}

void RunNetworkPhase() {
    // Copy: a poller may add or remove pollers.
    auto pollers = shared().pollers;
    for (auto& [id, poll] : pollers)
        poll();
    runDueTimers();
    // Continuations queue further continuations (a task completing wakes its awaiter); run
    // them all in this frame, as each one is a step of work that was already due.
    while (drainOnce()) {
    }
}

int PendingCount() {
    std::lock_guard lock(shared().queueMutex);
    return static_cast<int>(shared().queue.size() + shared().timers.size());
}

} // namespace engine::MainThread
