#pragma once
// RectTransform: the rectangle of a UI element inside its parent's rectangle.
//
// The element's size is parentSize × (anchorMax − anchorMin) + sizeDelta; its pivot sits at the
// anchor reference point (parent's lower-left + parentSize × lerp(anchorMin, anchorMax, pivot))
// plus anchoredPosition, in the parent's local space, whose origin is the parent's pivot. Scale
// and rotation (degrees, counter-clockwise) act about the pivot. On a screen-overlay canvas world
// points are screen pixels (origin lower-left, y up).
//
// In scene files the object key "rect" sets it tersely:
//   "rect": { "anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -20], "size": [300, 80] }
//   "rect": { "stretch": true }      anchors (0,0)–(1,1), sizeDelta (0,0)
// with the long names (anchorMin, anchorMax, anchoredPosition, sizeDelta, localScale,
// localRotation) accepted as well, and "scale" as one number or an array.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/internal/Affine.h"

#include <array>

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 localScale{1, 1, 1};
    float localRotation = 0; // degrees about the view axis

    // The RectTransform of obj, or nullptr (an object without one shares its parent's frame).
    static RectTransform* Of(const GameObject& obj);

    // The element's rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    Vector2 Size() const { return rect().size(); }
    // The rectangle of the parent element that the anchors refer to.
    Rect ParentRect() const;

    // Position of the pivot in the parent's local space.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    // World position of the pivot.
    Vector3 position() const;
    void SetPosition(Vector3 world);

    Affine2 LocalMatrix() const;
    Affine2 LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Scale of the element in world space (product of the scales above it).
    Vector3 lossyScale() const;

    // World corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;
    void GetWorldCorners(Vector3 out[4]) const;

    // Sets the size along an axis keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch over the parent: anchors (0,0)–(1,1), no size offset, no position offset.
    void Stretch();

    // Moves the element under newParent (nullptr: a scene root) as its last child; with
    // worldPositionStays the element keeps where it is on screen (and its world scale).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // The local frame of a child element, given this element's world transform and rect.
    struct Frame {
        Affine2 world;
        Rect rect;
    };
    Frame ComputeFrame(const Frame& parent) const;
    // This element's frame from the root down (O(depth)).
    Frame WorldFrame() const;
    // The frame that the object's own RectTransform (or its parent's, when it has none) yields.
    static Frame FrameOf(const GameObject& obj);

    TESS_FIELDS(RectTransform, anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, localScale,
                localRotation)
};

} // namespace engine
