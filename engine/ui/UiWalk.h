#pragma once
// Internal to the UI toolkit: visits the elements of a root canvas in drawing order with their
// frames, group opacity, tap blocking and clipping worked out top-down, so drawing and hit
// testing agree on every element.
#include "engine/ui/Affine.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace engine {

class Canvas;
class Camera;

struct UiNode {
    GameObject* object;
    RectTransform::Frame frame; // world transform and local rect
    float alpha;                // product of the group opacities that apply
    bool blocksRaycasts;        // no group above turns taps off
    bool interactable;
    bool clipped; // clip holds a screen rectangle
    Rect clip;
};

// fn returns false to skip the node's subtree.
void WalkCanvas(Canvas& canvas, const std::function<bool(const UiNode&)>& fn);
// Screen-space corners (bl, tl, tr, br) of a frame's rect.
void ScreenCorners(const RectTransform::Frame& frame, const Camera* camera, Vector2 out[4]);

} // namespace engine
