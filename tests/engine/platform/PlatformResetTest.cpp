// The platform module's replaceable services and permission state come back through the
// fixture base between tests.
#include "tests/support/GlobalResetCheck.h"

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Permission.h"
#include "engine/platform/ProcessLauncher.h"

#include <memory>
#include <stdexcept>

using namespace engine;

namespace {

// Runs three platform globals through the shared reset check, giving each an action that dirties
// it and a predicate that tells whether it is back. Permission state is dirtied through its own
// static calls; the bridge and the launcher are dirtied by installing a stub. The stubs are
// recognised by pointer, so their methods only need to satisfy the interfaces.
struct NoBridge final : AndroidBridge {
    std::shared_ptr<AndroidTextToSpeech> CreateTextToSpeech(InitListener) override { return nullptr; }
};
struct NoLauncher final : ProcessLauncher {
    std::unique_ptr<Process> Start(const ProcessStartInfo&) override { throw std::runtime_error("none"); }
};

class PlatformResetTest : public testsupport::EngineTest {};

TEST_F(PlatformResetTest, BaseResetsEveryGlobalOfThePlatform) {
    // Holding both stubs for the whole test keeps their addresses taken, so a default service
    // created later cannot compare equal to one of them by chance.
    auto bridge = std::make_shared<NoBridge>();
    auto launcher = std::make_shared<NoLauncher>();
    testsupport::ExpectBaseResetsEveryGlobal(
        "platform.", {
                         {"platform.permission",
                          [] {
                              Permission::SetDeniedForTests(Permission::MICROPHONE, true);
                              Permission::RequestUserPermission(Permission::MICROPHONE, nullptr);
                          },
                          [] {
                              // Both halves must be back: a reset that lifted the denial but kept
                              // the one request counted would still fail here.
                              return Permission::HasUserAuthorizedPermission(Permission::MICROPHONE) &&
                                     Permission::RequestCount(Permission::MICROPHONE) == 0;
                          }},
                         {"platform.android-bridge", [&] { AndroidBridge::SetCurrent(bridge); },
                          [&] { return AndroidBridge::Current() != bridge; }},
                         {"platform.process-launcher", [&] { ProcessLauncher::SetCurrent(launcher); },
                          [&] { return ProcessLauncher::Current() != launcher; }},
                     });
}

} // namespace
