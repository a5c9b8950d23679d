/*
 * Walks canvas hierarchies from the top down, handing each element to a callback with its frame,
 * group state and clip already worked out. UiLayers splits the root canvases into layers and sorts
 * them by order; WalkLayer then visits the elements of one layer, and WalkCanvas does so for a
 * root canvas without building the list. Both the collecting pass and the walk derive a child's
 * state from its parent's through descend, so a nested layer keeps the opacity, tap blocking and
 * clipping of the elements around it.
 */
#include "engine/ui/internal/UiWalk.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>

namespace engine {
TESS_COMPONENT(RectMask2D);

// The mask clips to its object's frame; without a RectTransform, descend would leave the parent's
// frame in place and clip to that.
void RectMask2D::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

void ScreenCorners(const RectTransform::Frame& f, const Camera* camera, Vector2 out[4]) {
    const Rect& r = f.rect;
    Vector2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
        Vector2 w = f.world.Apply(local[i]);
        // With no camera, world coordinates already count as screen coordinates.
        out[i] = camera ? camera->WorldToScreenPoint(Vector3(w)) : w;
    }
}

namespace {
// A nested canvas that draws at its own sort order starts a layer of its own.
bool startsNestedLayer(const GameObject& obj) {
    // A disabled canvas, or one without overrideSorting, stays part of the layer around it.
    auto* c = obj.GetComponent<Canvas>();
    return c && c->enabled() && c->overrideSorting && !c->isRootCanvas();
}

// The state of obj given the state of its parent element.
UiNode descend(GameObject* obj, const UiNode& parent, const Camera* camera) {
    UiNode node = parent;
    node.object = obj;
    if (auto* rt = obj->GetComponent<RectTransform>()) node.frame = rt->ComputeFrame(parent.frame);
    for (auto* g : obj->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Replaces what was inherited, including the effect of groups earlier on this same object.
        // Under a parent alpha of 0.5, a group of 0.5 gives 0.25 normally and 0.5 here.
        if (g->ignoreParentGroups) {
            node.alpha = g->alpha;
            node.blocksRaycasts = g->blocksRaycasts;
            node.interactable = g->interactable;
        } else {
            node.alpha *= g->alpha;
            node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
            node.interactable = node.interactable && g->interactable;
        }
    }
    if (auto* mask = obj->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Vector2 c[4];
        ScreenCorners(node.frame, camera, c);
        // The clip is an axis-aligned box around the four corners, so a rotated mask clips to its
        // bounding box, not to its tilted edges.
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
              x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        if (node.clipped) {
            x0 = std::max(x0, node.clip.x);
            y0 = std::max(y0, node.clip.y);
            x1 = std::min(x1, node.clip.x + node.clip.width);
            y1 = std::min(y1, node.clip.y + node.clip.height);
        }
        node.clipped = true;
        // Masks that don't overlap give an empty clip, not a negative size: x ranges 0 to 100 and
        // 150 to 200 leave x0 = 150, x1 = 100 and width 0.
        node.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return node;
}

void walk(GameObject* obj, const GameObject* start, const UiNode& parent, const Camera* camera,
          const std::function<bool(const UiNode&)>& fn) {
    // activeSelf is enough because the walk never gets below an inactive ancestor.
    if (!obj->activeSelf() || !obj->IsAlive()) return;
    // The start object is exempt, or walking a nested layer would end at its own canvas.
    if (obj != start && startsNestedLayer(*obj)) return; // drawn in its own layer
    UiNode node = descend(obj, parent, camera);
    if (!fn(node)) return;
    for (size_t i = 0; i < obj->ChildCount(); ++i)
        walk(obj->GetChild(i), start, node, camera, fn);
}

// The state above a root canvas: groups above the canvas still apply to it.
UiNode rootState(Canvas& canvas) {
    UiNode root{};
    root.alpha = 1;
    root.blocksRaycasts = true;
    root.interactable = true;
    root.clipped = false;
    GameObject& go = canvas.gameObject();
    if (go.parent()) {
        root.alpha = CanvasGroup::EffectiveAlpha(*go.parent());
        root.blocksRaycasts = CanvasGroup::BlocksRaycasts(*go.parent());
        root.interactable = CanvasGroup::Interactable(*go.parent());
    }
    // The canvas object computes the same root frame through its RectTransform.
    root.frame = canvas.RootFrame();
    return root;
}

// Collects the nested layers below obj; `state` is obj's own state.
void collectNested(GameObject* obj, const UiNode& state, Canvas& root, const Camera* camera,
                   std::vector<UiLayer>& out) {
    for (size_t i = 0; i < obj->ChildCount(); ++i) {
        GameObject* child = obj->GetChild(i);
        if (!child->activeSelf() || !child->IsAlive()) continue;
        // Stores the parent's state, because WalkLayer applies the canvas object's own groups and
        // mask itself; storing the child's state would count its alpha twice. The order 0 is
        // filled in by UiLayers.
        if (startsNestedLayer(*child)) out.push_back({child->GetComponent<Canvas>(), &root, state, 0});
        // Goes on below a nested layer too, so layers inside layers end up in the same flat list.
        collectNested(child, descend(child, state, camera), root, camera, out);
    }
}

// Whether any enabled nested canvas below obj overrides the sort order (cheap: no frames).
bool hasNestedLayer(GameObject& obj) {
    bool found = false;
    obj.VisitTree(
        [&](GameObject* go) {
            if (found) return false;
            if (go != &obj && startsNestedLayer(*go)) found = true;
            return !found;
        },
        false);
    return found;
}
} // namespace

std::vector<UiLayer> UiLayers() {
    std::vector<UiLayer> layers;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        UiNode state = rootState(*canvas);
        layers.push_back({canvas, canvas, state, canvas->sortingOrder});
        GameObject& go = canvas->gameObject();
        if (!hasNestedLayer(go)) continue;
        const Camera* camera = canvas->EventCamera();
        size_t first = layers.size();
        collectNested(&go, descend(&go, state, camera), *canvas, camera, layers);
        for (size_t i = first; i < layers.size(); ++i)
            layers[i].sortingOrder = layers[i].canvas->sortingOrder;
    }
    // Stability matters for equal orders: a root stays before its own nested layers, and those
    // keep their tree order.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const UiLayer& a, const UiLayer& b) { return a.sortingOrder < b.sortingOrder; });
    return layers;
}

void WalkLayer(const UiLayer& layer, const std::function<bool(const UiNode&)>& fn) {
    GameObject* start = &layer.canvas->gameObject();
    // The camera comes from the root canvas, also for a nested layer.
    walk(start, start, layer.parent, layer.root->EventCamera(), fn);
}

void WalkCanvas(Canvas& canvas, const std::function<bool(const UiNode&)>& fn) {
    WalkLayer({&canvas, &canvas, rootState(canvas), canvas.sortingOrder}, fn);
}

} // namespace engine
