#include "engine/ui/UiWalk.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>

namespace engine {
TESS_COMPONENT(RectMask2D);

void RectMask2D::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

void ScreenCorners(const RectTransform::Frame& f, const Camera* camera, Vector2 out[4]) {
    const Rect& r = f.rect;
    Vector2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
        Vector2 w = f.world.Apply(local[i]);
        out[i] = camera ? camera->WorldToScreenPoint(Vector3(w)) : w;
    }
}

namespace {
void walk(GameObject* obj, const UiNode& parent, const Camera* camera,
          const std::function<bool(const UiNode&)>& fn) {
    if (!obj->activeSelf() || !obj->IsAlive()) return;
    UiNode node = parent;
    node.object = obj;
    if (auto* rt = obj->GetComponent<RectTransform>()) node.frame = rt->ComputeFrame(parent.frame);
    for (auto* g : obj->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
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
        node.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    if (!fn(node)) return;
    for (size_t i = 0; i < obj->ChildCount(); ++i)
        walk(obj->GetChild(i), node, camera, fn);
}
} // namespace

void WalkCanvas(Canvas& canvas, const std::function<bool(const UiNode&)>& fn) {
    UiNode root{};
    root.alpha = 1;
    root.blocksRaycasts = true;
    root.interactable = true;
    root.clipped = false;
    // Groups above the canvas still apply to it.
    GameObject& go = canvas.gameObject();
    if (go.parent()) {
        root.alpha = CanvasGroup::EffectiveAlpha(*go.parent());
        root.blocksRaycasts = CanvasGroup::BlocksRaycasts(*go.parent());
        root.interactable = CanvasGroup::Interactable(*go.parent());
    }
    root.frame = canvas.RootFrame();
    // The canvas object computes the same root frame through its RectTransform.
    walk(&go, root, canvas.EventCamera(), fn);
}

} // namespace engine
