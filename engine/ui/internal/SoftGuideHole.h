#pragma once
// Internal to the UI toolkit: the "UI/UIGuideHole" overlay drawn straight into the software
// target: the overlay colour at full darkness everywhere but a box around the hole, and the
// hole's shape worked out pixel by pixel only inside that box. Through a whole-screen texture the
// overlay cost some 10 ms a frame in software, and working out the whole screen's shape at each
// step of the hole's zoom 20 ms more. The picture is the texture path's, within a unit of
// rounding: the darkness quantised to a byte, then scaled by the colour's alpha.
#include "engine/ui/internal/Affine.h"
#include "engine/ui/internal/SoftBlit.h"

namespace engine::soft {

struct HoleShape {
    Vector2 center, half; // in the overlay's local space
    float radius = 0, feather = 0;
};

// The overlay covering the w × h target pixels whose top left is (x, y), which show the local
// rectangle `rect` (y up), in `color`.
void DrawGuideOverlay(const Target& target, int x, int y, int w, int h, const Rect& rect,
                      const HoleShape& hole, Rgba8 color);

} // namespace engine::soft
