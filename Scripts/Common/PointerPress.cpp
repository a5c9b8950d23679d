#include "Common/PointerPress.h"

#include "engine/ui/Input.h"

bool PointerPress::TryGetPressPosition(engine::Vector2& position) {
    // The input snapshot keeps exactly this rule (mouse first, then the primary touch).
    return engine::Input::TryGetPressPosition(position);
}
