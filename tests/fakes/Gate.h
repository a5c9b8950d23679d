#pragma once
// A one-way latch between a test and a fake server's thread: the server waits at the gate until
// the test opens it (or the server stops), so "the reply comes later" needs no sleeping.
// Declare a gate before the server that waits on it, so the gate outlives the server's threads.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fakes {

class Gate {
public:
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool IsOpen() const {
        std::lock_guard lock(m_);
        return open_;
    }
    // true when opened, false when the wait gave up (a safety net so a broken test cannot hang).
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    bool open_ = false;
};

} // namespace fakes
