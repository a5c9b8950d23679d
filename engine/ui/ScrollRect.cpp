/*
 * Scrolls by changing the content's anchoredPosition; no separate scroll offset is stored. Bounds
 * measures content and view in the view's local space, Normalized turns that into a position from
 * 0 to 1, and SetNormalized computes the shift that reaches a given position and hands it to
 * MoveBy. Drag and wheel input first move the content freely, then read the position and set it
 * again, which clamps it.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {
TESS_COMPONENT(ScrollRect);

// Ensures that ViewRect has this element's own rectangle to fall back on when no viewport is set.
void ScrollRect::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

RectTransform* ScrollRect::ViewRect() const {
    if (viewport) return viewport.Get();
    return gameObject().GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
    RectTransform* view = ViewRect();
    if (!view || !content) return false;
    viewBounds = view->rect();
    Affine2 toView = view->LocalToWorld().Inverse();
    // All four corners are converted, so rotated content yields the box that encloses it.
    auto corners = content->WorldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& c : corners) {
        Vector2 p = toView.Apply(c.xy());
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    contentBounds = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Example: a view from y = -50 to 50 and content 300 high whose bottom is at -150. 200 units are
// hidden, and (-50 + 150) / 200 = 0.5.
float ScrollRect::Normalized(Axis axis) const {
    Rect c, v;
    if (!Bounds(c, v)) return 0;
    bool h = axis == Axis::Horizontal;
    float hidden = h ? c.width - v.width : c.height - v.height;
    float viewMin = h ? v.x : v.y, contentMin = h ? c.x : c.y;
    if (hidden <= 1e-4f) return h ? 0.0f : 1.0f; // short content rests at the top (or the left)
    return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalized(Axis axis, float value) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    value = Clamp01(value);
    bool h = axis == Axis::Horizontal;
    float hidden = h ? c.width - v.width : c.height - v.height;
    float viewMin = h ? v.x : v.y, contentMin = h ? c.x : c.y;
    // Normalized solved for the content's lower edge: with a view from -50 to 50, 200 units hidden
    // and value 1, the edge belongs at -250, which puts the top of 300-high content at 50.
    float delta = (viewMin - value * hidden) - contentMin;
    if (hidden <= 0) // short content: its top at the view's top, or its left at the view's left
        delta = h ? v.x - c.x : (v.y + v.height) - (c.y + c.height);
    MoveBy(h ? Vector2(delta, 0) : Vector2(0, delta));
}

// content must be set before the call, as it is used unchecked.
void ScrollRect::MoveBy(Vector2 viewDelta) {
    // A delta in the view's space becomes one in the space of the content's parent.
    RectTransform* view = ViewRect();
    const GameObject* parent = content->gameObject().parent();
    Affine2 viewWorld = view->LocalToWorld();
    Affine2 parentWorld = parent ? RectTransform::FrameOf(*parent).world : Affine2{};
    Vector2 world = viewWorld.ApplyVector(viewDelta);
    // anchoredPosition is measured in the parent's space: under a parent scaled by 2, a world
    // shift of 10 adds 5.
    content->anchoredPosition += parentWorld.Inverse().ApplyVector(world);
}

float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(Axis::Vertical);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalized(Axis::Vertical, v);
}
float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(Axis::Horizontal);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(Axis::Horizontal, v);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* view = ViewRect();
    if (!view || !content) return;
    Vector2 d = view->LocalToWorld().Inverse().ApplyVector(data.delta);
    MoveBy({horizontal ? d.x : 0, vertical ? d.y : 0});
    // The content stays within its range: no elastic overshoot.
    if (vertical) SetVerticalNormalizedPosition(verticalNormalizedPosition());
    // Reading and setting looks redundant but is the clamp: a position dragged to 1.2 is set back
    // to 1, and short content returns to its resting edge.
    if (horizontal) SetHorizontalNormalizedPosition(horizontalNormalizedPosition());
}

void ScrollRect::OnScroll(const PointerEventData& data) {
    if (!content) return;
    // With both axes enabled the wheel moves only the vertical one. A positive scrollDelta shifts
    // the content down, towards position 1: one line at sensitivity 30 is 30 view units.
    if (vertical) {
        MoveBy({0, -data.scrollDelta * scrollSensitivity});
        SetVerticalNormalizedPosition(verticalNormalizedPosition());
    } else if (horizontal) {
        MoveBy({data.scrollDelta * scrollSensitivity, 0});
        SetHorizontalNormalizedPosition(horizontalNormalizedPosition());
    }
}

} // namespace engine
