/*
 * Measures a panel's edges in screen points, takes the distance by which an edge lies outside the
 * allowed range, and divides it by the root canvas's scale to get the panel's parent units. The
 * correction functions only calculate; the clamp functions add the result to the anchored
 * position.
 */
#include "Common/ScreenClamp.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace ScreenClamp {

namespace {

// The root canvas's scale along the axis (below 0.001 counts as 1); 1 without a root canvas.
float RootScale(const engine::RectTransform& panel, bool vertical) {
    engine::Canvas* canvas = panel.GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    auto* rootRect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    float scale = rootRect ? (vertical ? rootRect->lossyScale().y : rootRect->lossyScale().x) : 1.0f;
    // Keeps the callers from dividing by a scale near zero. Only the size is tested, so a scale of
    // -2 stays -2.
    return std::fabs(scale) < 0.001f ? 1.0f : scale;
}

} // namespace

bool ScreenCorners(const engine::RectTransform& panel, engine::Vector2& low, engine::Vector2& high) {
    engine::Canvas* canvas = panel.GetComponentInParent<engine::Canvas>();
    if (!canvas) return false;
    const engine::Camera* camera = canvas->EventCamera();
    auto corners = panel.WorldCorners();
    low = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    high = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    return true;
}

float HorizontalCorrection(const engine::RectTransform& panel) {
    engine::Vector2 low, high;
    if (!ScreenCorners(panel, low, high)) return 0;
    const float scale = RootScale(panel, false);
    const float left = low.x, right = high.x;

    // With a scale of 1.5, a left edge at -30 gives +20; on a screen 1920 wide, a right edge at
    // 1950 gives -20.
    if (left < 0) return -left / scale;
    float width = static_cast<float>(engine::Screen::width());
    if (right > width) return -(right - width) / scale;
    return 0;
}

float ClampHorizontally(engine::RectTransform& panel) {
    float correction = HorizontalCorrection(panel);
    if (correction != 0) panel.anchoredPosition.x += correction;
    return correction;
}

float VerticalCorrection(const engine::RectTransform& panel, float margin) {
    engine::Vector2 low, high;
    if (!ScreenCorners(panel, low, high)) return 0;
    const float scale = RootScale(panel, true);
    const float bottom = low.y, top = high.y;
    const float ceiling = static_cast<float>(engine::Screen::height()) - margin;
    if (top > ceiling) return -(top - ceiling) / scale;
    // The top is at or below the ceiling here, so the free room is not negative and limits the
    // upward shift. Height 1080, margin 20, bottom 5, top 1050, scale 2: 15 points are wanted, 10
    // are free, and the result is 5.
    if (bottom < margin) return std::min(margin - bottom, ceiling - top) / scale;
    return 0;
}

float ClampVertically(engine::RectTransform& panel, float margin) {
    float correction = VerticalCorrection(panel, margin);
    if (correction != 0) panel.anchoredPosition.y += correction;
    return correction;
}

} // namespace ScreenClamp
