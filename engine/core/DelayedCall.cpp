/*
 * Keeps a list of pending calls and runs those that are due when TickDelayedCalls is called. Each
 * entry is shared by the list and the DelayedCall handles, so Cancel only marks it done and the
 * next tick removes it.
 */
#include "engine/core/DelayedCall.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine {

struct DelayedCall::State {
    double due;
    std::function<void()> fn;
    bool hasOwner = false;
    std::weak_ptr<detail::Life> owner;
    bool done = false;
};

namespace {
std::vector<std::shared_ptr<DelayedCall::State>>& calls() {
    static std::vector<std::shared_ptr<DelayedCall::State>> v;
    return v;
}
bool ownerGone(const DelayedCall::State& s) {
    if (!s.hasOwner) return false;
    // The owner counts as gone when its life record has expired or is marked not alive.
    auto life = s.owner.lock();
    return !life || !life->alive;
}
} // namespace

DelayedCall DelayedCall::After(float seconds, std::function<void()> fn, const Object* owner) {
    auto s = std::make_shared<State>();
    s->due = Time::timeAsDouble() + seconds;
    s->fn = std::move(fn);
    if (owner) {
        s->hasOwner = true;
        s->owner = owner->LifeHandle();
    }
    calls().push_back(s);
    return DelayedCall(s);
}

void DelayedCall::Cancel() {
    if (state_) state_->done = true;
}

bool DelayedCall::IsPending() const {
    return state_ && !state_->done && !ownerGone(*state_);
}

void TickDelayedCalls() {
    // A copy, because fn may add calls; those wait for the next tick.
    auto snapshot = calls();
    double now = Time::timeAsDouble();
    for (auto& s : snapshot) {
        if (s->done) continue;
        if (ownerGone(*s)) {
            s->done = true;
            continue;
        }
        // The tolerance absorbs rounding: due at 2.0, a call runs at 1.999995.
        if (now >= s->due - 1e-5) {
            // Marked before fn runs, so IsPending is already false inside it.
            s->done = true;
            auto fn = std::move(s->fn);
            fn();
        }
    }
    auto& v = calls();
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& s) { return s->done; }), v.end());
}

void ClearDelayedCalls() {
    for (auto& s : calls())
        s->done = true;
    calls().clear();
}

} // namespace engine
