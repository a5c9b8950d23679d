/*
 * Answers permission checks from a set of denied names: a name that is not in the set counts as
 * granted. A request only counts itself and queues its callback; the PermissionAnswers frame step
 * later empties the queue and calls back with the state at that moment. The shared State has no
 * lock, so calls belong on the thread that runs the frame steps.
 */
#include "engine/platform/Permission.h"

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct State {
    std::set<std::string, std::less<>> denied;
    std::map<std::string, int, std::less<>> requests;
    std::vector<std::pair<std::string, std::function<void(bool)>>> answers; // due next frame
};
State& state() {
    static State s;
    return s;
}
void deliverAnswers() {
    if (state().answers.empty()) return;
    // The queue is moved out before the loop, so a callback may request again: its entry goes to
    // the emptied list and waits for the next run.
    auto due = std::move(state().answers);
    state().answers.clear();
    for (auto& [permission, done] : due)
        if (done) done(Permission::HasUserAuthorizedPermission(permission));
}
// Answers arrive in the frame after the request, as a system dialog's would.
[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::PermissionAnswers, &deliverAnswers);
} // namespace

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
    return state().denied.find(permission) == state().denied.end();
}

void Permission::RequestUserPermission(std::string_view permission, std::function<void(bool)> done) {
    ++state().requests[std::string(permission)];
    state().answers.emplace_back(std::string(permission), std::move(done));
}

void Permission::SetDeniedForTests(std::string_view permission, bool denied) {
    if (denied)
        state().denied.emplace(permission);
    else if (auto it = state().denied.find(permission); it != state().denied.end())
        state().denied.erase(it);
}

int Permission::RequestCount(std::string_view permission) {
    auto it = state().requests.find(permission);
    return it == state().requests.end() ? 0 : it->second;
}

void Permission::ResetForTests() {
    // Answers still queued are dropped without calling their callbacks.
    state() = State{};
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("platform.permission", &Permission::ResetForTests);
}

} // namespace engine
