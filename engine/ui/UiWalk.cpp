#include "engine/ui/internal/UiWalk.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <limits>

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
// How an element below a root canvas starts a layer of its own: a showing modal panel, what
// stays reachable above it, or a nested canvas that overrides the sort order.
struct LayerStart {
    bool starts = false;
    UiLayerRank rank = UiLayerRank::Ordinary;
    int sortingOrder = std::numeric_limits<int>::min(); // a canvas's own; the others get theirs later
    GameObject* backdrop = nullptr;
};

LayerStart layerStartOf(const GameObject& obj) {
    LayerStart canvasStart, reachable;
    for (const auto& c : obj.Components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        auto* component = dynamic_cast<UiLayerSource*>(c.get());
        if (!component) continue;
        if (auto* modal = dynamic_cast<Modal*>(component))
            return {true, UiLayerRank::Modal, std::numeric_limits<int>::min(), modal->Backdrop()};
        if (dynamic_cast<AlwaysReachable*>(component)) reachable = {true, UiLayerRank::AlwaysReachable};
        if (auto* canvas = dynamic_cast<Canvas*>(component);
            canvas && canvas->overrideSorting && !canvas->isRootCanvas())
            canvasStart = {true, UiLayerRank::Ordinary, canvas->sortingOrder};
    }
    return reachable.starts ? reachable : canvasStart;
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

// `skip` is the layer's backdrop: drawn first, over the whole screen, not in its place.
void walk(GameObject* obj, const GameObject* start, const GameObject* skip, const UiNode& parent,
          const Camera* camera, const std::function<bool(const UiNode&)>& fn) {
    if (!obj->activeSelf() || !obj->IsAlive() || obj == skip) return;
    if (obj != start && layerStartOf(*obj).starts) return; // drawn in its own layer
    UiNode node = descend(obj, parent, camera);
    if (!fn(node)) return;
    for (size_t i = 0; i < obj->ChildCount(); ++i)
        walk(obj->GetChild(i), start, skip, node, camera, fn);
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

// Collects the nested layers below obj; `state` is obj's own state. A layer inside a modal panel
// (or inside what stays reachable) ranks with it, so the panel never covers its own popups.
void collectNested(GameObject* obj, const UiNode& state, Canvas& root, const Camera* camera,
                   UiLayerRank within, std::vector<UiLayer>& out) {
    for (size_t i = 0; i < obj->ChildCount(); ++i) {
        GameObject* child = obj->GetChild(i);
        if (!child->activeSelf() || !child->IsAlive()) continue;
        UiLayerRank inner = within;
        if (LayerStart start = layerStartOf(*child); start.starts) {
            inner = std::max(within, start.rank);
            out.push_back({child, &root, state, start.sortingOrder, inner, start.backdrop});
        }
        collectNested(child, descend(child, state, camera), root, camera, inner, out);
    }
}

// Whether any enabled nested canvas below obj overrides the sort order (cheap: no frames).
bool hasNestedLayer(GameObject& obj) {
    bool found = false;
    obj.VisitTree(
        [&](GameObject* go) {
            if (found) return false;
            if (go != &obj && layerStartOf(*go).starts) found = true;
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
        GameObject& go = canvas->gameObject();
        layers.push_back({&go, canvas, state, canvas->sortingOrder});
        if (!hasNestedLayer(go)) continue;
        const Camera* camera = canvas->EventCamera();
        size_t first = layers.size();
        collectNested(&go, descend(&go, state, camera), *canvas, camera, UiLayerRank::Ordinary, layers);
        // Modal panels and what stays reachable lie above the canvas's topmost ordinary layer.
        int top = canvas->sortingOrder;
        for (size_t i = first; i < layers.size(); ++i)
            if (layers[i].rank == UiLayerRank::Ordinary) top = std::max(top, layers[i].sortingOrder);
        for (size_t i = first; i < layers.size(); ++i)
            if (layers[i].rank != UiLayerRank::Ordinary)
                layers[i].sortingOrder = std::max(layers[i].sortingOrder, top);
    }
    std::stable_sort(layers.begin(), layers.end(), [](const UiLayer& a, const UiLayer& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.rank < b.rank;
    });
    return layers;
}

void WalkLayer(const UiLayer& layer, const std::function<bool(const UiNode&)>& fn) {
    const Camera* camera = layer.root->EventCamera();
    if (GameObject* backdrop = layer.backdrop; backdrop && backdrop->activeSelf() && backdrop->IsAlive()) {
        // The whole screen, under the panel's groups (a fading popup fades its backdrop too) and
        // under no mask.
        UiNode node = descend(layer.start, layer.parent, camera);
        node.object = backdrop;
        node.frame = layer.root->RootFrame();
        node.clipped = false;
        fn(node);
    }
    walk(layer.start, layer.start, layer.backdrop, layer.parent, camera, fn);
}

void WalkCanvas(Canvas& canvas, const std::function<bool(const UiNode&)>& fn) {
    WalkLayer({&canvas.gameObject(), &canvas, rootState(canvas), canvas.sortingOrder}, fn);
}

} // namespace engine
