/*
 * Measures how far a panel sticks out of the screen in pixels and turns that into a shift of its
 * anchored x.
 */
#include "Common/ScreenClamp.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <cmath>

namespace ScreenClamp {

float HorizontalCorrection(const engine::RectTransform& panel) {
    engine::Canvas* canvas = panel.GetComponentInParent<engine::Canvas>();
    if (!canvas) return 0;
    const engine::Camera* camera = canvas->EventCamera();
    auto corners = panel.WorldCorners();
    float left = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]).x;
    float right = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]).x;

    engine::Canvas* root = canvas->rootCanvas();
    auto* rootRect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    float scale = rootRect ? rootRect->lossyScale().x : 1.0f;
    if (std::fabs(scale) < 0.001f) scale = 1;

    // The left edge wins when both stick out. At scale 2, a left edge at -50 gives +25.
    if (left < 0) return -left / scale;
    float width = static_cast<float>(engine::Screen::width());
    // Negative, to move the panel left: a right edge at 1100 on a 1000 pixel wide screen at scale
    // 2 gives -50.
    if (right > width) return -(right - width) / scale;
    return 0;
}

float ClampHorizontally(engine::RectTransform& panel) {
    float correction = HorizontalCorrection(panel);
    if (correction != 0) panel.anchoredPosition.x += correction;
    return correction;
}

} // namespace ScreenClamp
