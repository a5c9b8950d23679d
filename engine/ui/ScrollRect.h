#pragma once
// ScrollRect: moves its content element inside a viewport by dragging and by the mouse wheel.
// The vertical normalised position is 0 with the content's bottom at the viewport's bottom and 1
// with its top at the viewport's top (content shorter than the viewport: 1). The viewport should
// carry a RectMask2D so the content is clipped to it.
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // none: this element's own rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 30; // canvas units per wheel line

    void Awake() override;
    // The rectangle the content is seen through: the viewport, or this element's own.
    RectTransform* ViewRect() const;
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    void OnDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

    TESS_FIELDS(ScrollRect, content, viewport, horizontal, vertical, scrollSensitivity)

private:
    // Content and view bounds in the view's local space.
    bool Bounds(Rect& contentBounds, Rect& viewBounds) const;
    float Normalized(Axis axis) const;
    void SetNormalized(Axis axis, float value);
    void MoveBy(Vector2 viewDelta);
};

} // namespace engine
