#include "Common/ScreenClamp.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace ScreenClamp {

namespace {

// The panel's lower-left and upper-right corners as screen points, and the root canvas's scale
// along the axis; false without an enclosing canvas.
bool ScreenCorners(const engine::RectTransform& panel, engine::Vector2& low, engine::Vector2& high,
                   bool vertical, float& scale) {
    engine::Canvas* canvas = panel.GetComponentInParent<engine::Canvas>();
    if (!canvas) return false;
    const engine::Camera* camera = canvas->EventCamera();
    auto corners = panel.WorldCorners();
    low = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    high = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);

    engine::Canvas* root = canvas->rootCanvas();
    auto* rootRect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    scale = rootRect ? (vertical ? rootRect->lossyScale().y : rootRect->lossyScale().x) : 1.0f;
    if (std::fabs(scale) < 0.001f) scale = 1;
    return true;
}

} // namespace

float HorizontalCorrection(const engine::RectTransform& panel) {
    engine::Vector2 low, high;
    float scale = 1;
    if (!ScreenCorners(panel, low, high, false, scale)) return 0;
    const float left = low.x, right = high.x;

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
    float scale = 1;
    if (!ScreenCorners(panel, low, high, true, scale)) return 0;
    const float bottom = low.y, top = high.y;
    const float ceiling = static_cast<float>(engine::Screen::height()) - margin;
    if (top > ceiling) return -(top - ceiling) / scale;
    if (bottom < margin) return std::min(margin - bottom, ceiling - top) / scale;
    return 0;
}

float ClampVertically(engine::RectTransform& panel, float margin) {
    float correction = VerticalCorrection(panel, margin);
    if (correction != 0) panel.anchoredPosition.y += correction;
    return correction;
}

} // namespace ScreenClamp
