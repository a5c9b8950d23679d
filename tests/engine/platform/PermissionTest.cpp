// The runtime-permission layer: granted on the desktop, deniable by tests, answers next frame.
#include "tests/support/EngineTest.h"

#include "engine/platform/Permission.h"

using namespace engine;

namespace {

class PermissionTest : public testsupport::EngineTest {};

TEST_F(PermissionTest, GrantedUnlessDenied) {
    for (bool denied : {false, true}) {
        SCOPED_TRACE(denied);
        Permission::SetDeniedForTests(Permission::MICROPHONE, denied);
        EXPECT_EQ(Permission::HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"), !denied);
        int answers = 0;
        bool granted = !denied;
        Permission::RequestUserPermission(Permission::MICROPHONE, [&](bool g) {
            ++answers;
            granted = g;
        });
        EXPECT_EQ(answers, 0); // the platform answers later, never inside the request
        Frames(1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(granted, !denied);
        Frames(1);
        EXPECT_EQ(answers, 1);
    }
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 2);
    // Other permissions are unaffected by the switch.
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission("android.permission.CAMERA"));
}

} // namespace
