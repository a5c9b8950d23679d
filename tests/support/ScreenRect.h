#pragma once
// Screen rectangles of UI elements and the checks on them that the layout tests share: where an
// element lies on the screen, what two rectangles share, and whether one lies wholly inside
// another, with a message naming both when it does not. Screen pixels, y up (every scene canvas is
// an overlay).
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace testsupport {

// The screen rectangle an element covers (a mirrored element included).
inline engine::Rect ScreenRectOf(const engine::RectTransform& rt) {
    auto c = rt.WorldCorners();
    const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

inline engine::Rect Intersection(engine::Rect a, engine::Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.max().x, b.max().x), y1 = std::min(a.max().y, b.max().y);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

inline std::string Describe(engine::Rect r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " .. " << r.max().x << ", " << r.max().y << "]";
    return s.str();
}

inline testing::AssertionResult WhollyInside(engine::Rect inner, engine::Rect outer, float slack = 0.5f) {
    if (inner.x < outer.x - slack || inner.y < outer.y - slack || inner.max().x > outer.max().x + slack ||
        inner.max().y > outer.max().y + slack)
        return testing::AssertionFailure() << Describe(inner) << " lies outside " << Describe(outer);
    return testing::AssertionSuccess();
}

} // namespace testsupport
