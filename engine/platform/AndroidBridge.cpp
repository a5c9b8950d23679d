/*
 * Hands out the process-wide bridge: the one set through SetCurrent, or else a shared fallback
 * whose creation call throws AndroidBridgeError. A mutex guards the slot, and callers get a
 * shared_ptr, so a bridge already taken outlives its replacement in the slot. The registered reset
 * empties the slot, which brings the fallback back.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/TestReset.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// There is no Java VM outside Android: every creation fails, as a missing player activity would.
class UnavailableAndroidBridge final : public AndroidBridge {
public:
    std::shared_ptr<AndroidTextToSpeech> CreateTextToSpeech(InitListener) override {
        throw AndroidBridgeError("the Android platform bridge is not available on this platform");
    }
};

struct Slot {
    std::mutex mutex;
    std::shared_ptr<AndroidBridge> current;
};
Slot& slot() {
    static Slot s;
    return s;
}

} // namespace

std::shared_ptr<AndroidBridge> AndroidBridge::Platform() {
    static const std::shared_ptr<AndroidBridge> platform = std::make_shared<UnavailableAndroidBridge>();
    return platform;
}

std::shared_ptr<AndroidBridge> AndroidBridge::Current() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // Platform() does not take this mutex, so calling it with the lock held cannot deadlock.
    return s.current ? s.current : Platform();
}

void AndroidBridge::SetCurrent(std::shared_ptr<AndroidBridge> bridge) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    s.current = std::move(bridge);
}

namespace {
[[maybe_unused]] const bool RESET =
    TestReset::Register("platform.android-bridge", [] { AndroidBridge::SetCurrent(nullptr); });
}

} // namespace engine
