#pragma once
// The shape of the "UI/UIGuideHole" shader: a darkened overlay with a rounded rectangular hole.
// Its material properties, in the overlay's local space and canvas units:
//   _HoleCenterX, _HoleCenterY   centre of the hole
//   _HoleWidth, _HoleHeight      full size of the hole
//   _HoleRadius                  corner radius
//   _Feather                     width of the soft band that ramps from clear to fully dark
// The hole is the set of points whose rounded-box distance d is below 0:
//   q = (|p.x − c.x|, |p.y − c.y|) − halfSize + (r, r)
//   d = length(max(q, 0)) + min(max(q.x, q.y), 0) − r
// and the feather lies outside it: darkness = clamp(d / feather, 0, 1) (1 when feather ≤ 0), so a
// hit test written as "d < 0" agrees with the clear area pixel for pixel.
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::GuideHole {

inline float SignedDistance(Vector2 p, Vector2 center, Vector2 halfSize, float radius) {
    float qx = std::fabs(p.x - center.x) - halfSize.x + radius;
    float qy = std::fabs(p.y - center.y) - halfSize.y + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

inline bool Contains(Vector2 p, Vector2 center, Vector2 halfSize, float radius) {
    return SignedDistance(p, center, halfSize, radius) < 0;
}

// 0 inside the hole (clear), rising to 1 (full overlay colour) across the feather.
inline float Darkness(Vector2 p, Vector2 center, Vector2 halfSize, float radius, float feather) {
    float d = SignedDistance(p, center, halfSize, radius);
    if (d < 0) return 0;
    if (feather <= 0) return 1;
    return std::min(d / feather, 1.0f);
}

} // namespace engine::GuideHole
