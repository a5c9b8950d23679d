#pragma once
// Keeps a popup panel (a word's hint panel, the dress-up word list, a street person's bubble)
// inside the screen's width by shifting its anchored x.
namespace engine {
class RectTransform;
}

namespace ScreenClamp {

// The horizontal correction, in the panel's parent units, that brings the panel's left edge to 0
// or, when the left edge is on screen, its right edge to the screen width; 0 when it fits or has
// no enclosing canvas. Screen points come through the camera of the nearest enclosing canvas; the
// correction is divided by the root canvas's horizontal scale (below 0.001 counts as 1) — the
// root's, because a nested canvas (a hint panel lifted above its row) carries no scale of its own.
float HorizontalCorrection(const engine::RectTransform& panel);

// Adds the correction to the panel's anchored x and returns it.
float ClampHorizontally(engine::RectTransform& panel);

} // namespace ScreenClamp
