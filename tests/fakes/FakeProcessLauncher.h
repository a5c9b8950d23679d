#pragma once
// A process launcher in memory: keeps every start request as given, and processes a test ends
// or keeps running at will.
#include "engine/platform/ProcessLauncher.h"

#include <memory>
#include <string>
#include <vector>

namespace platformtts {

struct FakeProcessState {
    bool exited = false;
    bool killed = false;
    bool killThrows = false;
};

class FakeProcess final : public engine::Process {
public:
    explicit FakeProcess(std::shared_ptr<FakeProcessState> s) : state_(std::move(s)) {}
    bool HasExited() override { return state_->exited; }
    void Kill() override {
        if (state_->killThrows) throw engine::ProcessError("access denied");
        state_->killed = true;
        state_->exited = true;
    }

private:
    std::shared_ptr<FakeProcessState> state_;
};

class FakeProcessLauncher final : public engine::ProcessLauncher {
public:
    std::string failure; // non-empty: Start throws this
    std::vector<engine::ProcessStartInfo> starts;
    std::vector<std::shared_ptr<FakeProcessState>> processes;

    std::unique_ptr<engine::Process> Start(const engine::ProcessStartInfo& info) override {
        if (!failure.empty()) throw engine::ProcessError(failure);
        starts.push_back(info);
        processes.push_back(std::make_shared<FakeProcessState>());
        return std::make_unique<FakeProcess>(processes.back());
    }
};

} // namespace platformtts
