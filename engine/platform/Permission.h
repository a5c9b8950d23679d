#pragma once
// Runtime permissions as Android asks for them ("android.permission.RECORD_AUDIO"). The desktop
// has no such dialog: every permission counts as granted, unless a test denies it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Permission {
public:
    static constexpr const char* MICROPHONE = "android.permission.RECORD_AUDIO";

    static bool HasUserAuthorizedPermission(std::string_view permission);
    // Asks for a permission. The answer arrives in a later frame, as from the platform's dialog;
    // `done` may be empty.
    static void RequestUserPermission(std::string_view permission,
                                      std::function<void(bool granted)> done = {});

    // Tests: deny (or grant again) a permission; the requests made so far.
    static void SetDeniedForTests(std::string_view permission, bool denied);
    static int RequestCount(std::string_view permission);
    static void ResetForTests();
};

} // namespace engine
