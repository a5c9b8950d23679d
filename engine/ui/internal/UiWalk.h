#pragma once
// Internal to the UI toolkit: visits the elements of a canvas layer in drawing order with their
// frames, group opacity, tap blocking and clipping worked out top-down, so drawing and hit
// testing agree on every element.
//
// A layer is a root canvas, or a nested canvas that overrides the sort order: such a canvas (and
// everything under it) leaves its parent's layer and is drawn, and hit-tested, at its own
// sortingOrder among the root canvases, with the frame, groups and clipping its place in the
// tree gives it. Equal orders keep tree order: a root canvas, then the nested layers under it.
//
// A showing Modal (and an AlwaysReachable element) leaves its parent's layer the same way, and
// is placed above the topmost layer of its root canvas: modal panels first, what stays
// reachable above them last (Modal.h). A modal layer starts with its backdrop over the whole
// screen.
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/Affine.h"

#include <functional>
#include <vector>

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

// Where a layer lies among layers of the same sortingOrder: ordinary ones in tree order, then
// modal panels, then what stays reachable above them.
enum class UiLayerRank { Ordinary = 0, Modal = 1, AlwaysReachable = 2 };

struct UiLayer {
    GameObject* start; // the root canvas's object, or the element that starts the nested layer
    Canvas* root;      // the root canvas above it (itself for a root)
    UiNode parent;     // the state of the element above the layer's start
    int sortingOrder;
    UiLayerRank rank = UiLayerRank::Ordinary;
    GameObject* backdrop = nullptr; // a modal layer's backdrop: drawn first, over the whole screen
};

// Every layer of the active and the persistent scene, in drawing order (lowest first).
std::vector<UiLayer> UiLayers();
// fn returns false to skip the node's subtree.
void WalkLayer(const UiLayer& layer, const std::function<bool(const UiNode&)>& fn);
// A root canvas's own layer (its override-sorting canvases left out).
void WalkCanvas(Canvas& canvas, const std::function<bool(const UiNode&)>& fn);
// Screen-space corners (bl, tl, tr, br) of a frame's rect.
void ScreenCorners(const RectTransform::Frame& frame, const Camera* camera, Vector2 out[4]);

} // namespace engine
