#include "engine/ui/Layout.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {
TESS_COMPONENT(LayoutElement);
TESS_COMPONENT(HorizontalLayoutGroup);
TESS_COMPONENT(VerticalLayoutGroup);
TESS_COMPONENT(ContentSizeFitter);

namespace {
float comp(Vector2 v, Axis a) { return a == Axis::Horizontal ? v.x : v.y; }

std::vector<RectTransform*> layoutChildren(const GameObject& obj) {
    std::vector<RectTransform*> out;
    for (size_t i = 0; i < obj.ChildCount(); ++i) {
        GameObject* c = obj.GetChild(i);
        if (!c->IsAlive() || !c->activeSelf()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

bool controls(const LayoutGroup& g, Axis a) { return a == Axis::Horizontal ? g.childControlWidth : g.childControlHeight; }
bool expands(const LayoutGroup& g, Axis a) {
    return a == Axis::Horizontal ? g.childForceExpandWidth : g.childForceExpandHeight;
}
float childSize(const LayoutGroup& g, RectTransform& child, Axis a) {
    return controls(g, a) ? LayoutUtility::GetPreferredSize(child.gameObject(), a) : comp(child.Size(), a);
}
float paddingAlong(const LayoutGroup& g, Axis a) {
    return a == Axis::Horizontal ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
}
} // namespace

void LayoutGroup::Awake() { gameObject().GetOrAddComponent<RectTransform>(); }
void ContentSizeFitter::Awake() { gameObject().GetOrAddComponent<RectTransform>(); }

float LayoutGroup::PreferredSize(Axis axis) const {
    auto children = layoutChildren(gameObject());
    bool along = (axis == Axis::Vertical) == IsVertical();
    float total = 0;
    for (auto* c : children) {
        float s = childSize(*this, *c, axis);
        total = along ? total + s : std::max(total, s);
    }
    if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    return total + paddingAlong(*this, axis);
}

void LayoutGroup::Arrange() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    auto children = layoutChildren(gameObject());
    Rect r = rt->rect();
    Vector2 align = AlignmentFactors(childAlignment);
    Axis main = IsVertical() ? Axis::Vertical : Axis::Horizontal;
    Axis cross = IsVertical() ? Axis::Horizontal : Axis::Vertical;

    std::vector<float> sizes;
    float total = 0;
    for (auto* c : children) {
        sizes.push_back(childSize(*this, *c, main));
        total += sizes.back();
    }
    if (children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    float inner = comp(r.size(), main) - paddingAlong(*this, main);
    float innerCross = comp(r.size(), cross) - paddingAlong(*this, cross);
    float free = inner - total;
    if (free > 0 && controls(*this, main) && expands(*this, main) && !children.empty()) {
        for (auto& s : sizes) s += free / static_cast<float>(children.size());
        free = 0;
    }
    // Offsets are measured from the left edge (x) and from the top edge (y).
    float alignMain = main == Axis::Horizontal ? align.x : 1 - align.y;
    float alignCross = cross == Axis::Horizontal ? align.x : 1 - align.y;
    float pos = (main == Axis::Horizontal ? padding.left : padding.top) + free * alignMain;
    float crossStart = cross == Axis::Horizontal ? padding.left : padding.top;

    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        float crossSize = controls(*this, cross) ? (expands(*this, cross) ? innerCross : LayoutUtility::GetPreferredSize(c->gameObject(), cross))
                                                 : comp(c->Size(), cross);
        float crossPos = crossStart + (innerCross - crossSize) * alignCross;
        Vector2 size = main == Axis::Horizontal ? Vector2(sizes[i], crossSize) : Vector2(crossSize, sizes[i]);
        Vector2 offset = main == Axis::Horizontal ? Vector2(pos, crossPos) : Vector2(crossPos, pos);
        c->anchorMin = c->anchorMax = {0, 1};
        c->sizeDelta = size;
        c->anchoredPosition = {offset.x + size.x * c->pivot.x, -(offset.y + size.y * (1 - c->pivot.y))};
        pos += sizes[i] + spacing;
    }
}

void ContentSizeFitter::Apply() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, horizontalFit == FitMode::PreferredSize
                                                            ? LayoutUtility::GetPreferredWidth(gameObject())
                                                            : 0);
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, verticalFit == FitMode::PreferredSize
                                                          ? LayoutUtility::GetPreferredHeight(gameObject())
                                                          : 0);
}

namespace LayoutUtility {
float GetPreferredSize(const GameObject& obj, Axis axis) {
    if (auto* le = obj.GetComponent<LayoutElement>(); le && le->enabled()) {
        float v = axis == Axis::Horizontal ? le->preferredWidth : le->preferredHeight;
        if (v >= 0) return v;
    }
    float best = 0;
    for (auto* g : obj.GetComponents<LayoutGroup>())
        if (g->enabled()) best = std::max(best, g->PreferredSize(axis));
    for (auto* g : obj.GetComponents<Graphic>())
        if (g->enabled()) best = std::max(best, axis == Axis::Horizontal ? g->preferredWidth() : g->preferredHeight());
    return best;
}
float GetPreferredWidth(const GameObject& obj) { return GetPreferredSize(obj, Axis::Horizontal); }
float GetPreferredHeight(const GameObject& obj) { return GetPreferredSize(obj, Axis::Vertical); }
} // namespace LayoutUtility

namespace LayoutRebuilder {
namespace {
void fitBottomUp(GameObject& obj) {
    for (size_t i = 0; i < obj.ChildCount(); ++i)
        if (obj.GetChild(i)->activeSelf()) fitBottomUp(*obj.GetChild(i));
    for (auto* f : obj.GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Apply();
}
void arrangeTopDown(GameObject& obj) {
    for (auto* g : obj.GetComponents<LayoutGroup>())
        if (g->enabled()) g->Arrange();
    for (size_t i = 0; i < obj.ChildCount(); ++i)
        if (obj.GetChild(i)->activeSelf()) arrangeTopDown(*obj.GetChild(i));
}
} // namespace

void LayoutTree(GameObject& root) {
    if (!root.IsAlive()) return;
    fitBottomUp(root);
    arrangeTopDown(root);
}

void ForceRebuildLayoutImmediate(GameObject& obj) {
    GameObject* top = &obj;
    while (top->parent()) top = top->parent();
    LayoutTree(*top);
}

void ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (rt) ForceRebuildLayoutImmediate(rt->gameObject());
}
} // namespace LayoutRebuilder

} // namespace engine
