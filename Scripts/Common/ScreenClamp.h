#pragma once
// Keeps a popup panel (a word's hint panel, the dress-up word list, a street person's bubble)
// inside the screen's width by shifting its anchored x, and a card that grows with its text (the
// feedback panel) inside the screen's height by shifting its anchored y.
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace ScreenClamp {

// The panel's lower-left and upper-right corners as screen points, through the camera of the
// nearest enclosing canvas; false without one.
bool ScreenCorners(const engine::RectTransform& panel, engine::Vector2& low, engine::Vector2& high);

// The horizontal correction, in the panel's parent units, that brings the panel's left edge to 0
// or, when the left edge is on screen, its right edge to the screen width; 0 when it fits or has
// no enclosing canvas. Screen points come through the camera of the nearest enclosing canvas; the
// correction is divided by the root canvas's horizontal scale (below 0.001 counts as 1) — the
// root's, because a nested canvas (a hint panel lifted above its row) carries no scale of its own.
float HorizontalCorrection(const engine::RectTransform& panel);

// Adds the correction to the panel's anchored x and returns it.
float ClampHorizontally(engine::RectTransform& panel);

// The vertical correction, in the panel's parent units, that brings the panel's top edge down to
// `margin` screen points below the screen's top or, when the top is inside, its bottom edge up to
// `margin` above the screen's bottom; 0 when it fits or has no enclosing canvas. A panel taller
// than the room keeps its top inside. Scale as for the horizontal correction.
float VerticalCorrection(const engine::RectTransform& panel, float margin = 0);

// Adds the correction to the panel's anchored y and returns it.
float ClampVertically(engine::RectTransform& panel, float margin = 0);

} // namespace ScreenClamp
