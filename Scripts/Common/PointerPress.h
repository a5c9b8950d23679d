#pragma once
// Whether a press began in this frame, and where: popups close themselves on a press outside
// them. Only the beginning counts (not holding, moving or releasing); the left or right mouse
// button wins over the primary touch; the middle button and other touches never count.
#include "engine/core/Math.h"

class PointerPress {
public:
    // Screen pixels; (0, 0) and false when no press began in this frame.
    static bool TryGetPressPosition(engine::Vector2& position);
};
