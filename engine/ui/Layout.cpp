/*
 * Measures UI elements and writes sizes and positions into their RectTransforms, which are the
 * only state the steps share. A rebuild climbs to the top of the object tree, then makes two
 * passes: fitters from the leaves up, then containers from the root down. Both passes get their
 * sizes from LayoutUtility::GetPreferredSize, which recurses through nested containers for
 * children whose size is controlled. The order matters because a fitter reads sizes its
 * descendants have already settled, while a container divides a rectangle its parent has already
 * set.
 */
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
TESS_COMPONENT(GridLayoutGroup);

namespace {
float comp(Vector2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}

// Collects the children that take part in layout, in child order, which is also the order they are
// placed in. Measuring and arranging both use this list, so they agree on the count and on the
// gaps.
std::vector<RectTransform*> layoutChildren(const GameObject& obj) {
    std::vector<RectTransform*> out;
    for (size_t i = 0; i < obj.ChildCount(); ++i) {
        GameObject* c = obj.GetChild(i);
        if (!c->IsAlive() || !c->activeSelf()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        // ignoreLayout counts only while the LayoutElement itself is enabled.
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

bool controls(const LayoutGroup& g, Axis a) {
    return a == Axis::Horizontal ? g.childControlWidth : g.childControlHeight;
}
bool expands(const LayoutGroup& g, Axis a) {
    return a == Axis::Horizontal ? g.childForceExpandWidth : g.childForceExpandHeight;
}
// An uncontrolled child contributes its current size, so a fitter on it must have run before this
// is read.
float childSize(const LayoutGroup& g, RectTransform& child, Axis a) {
    return controls(g, a) ? LayoutUtility::GetPreferredSize(child.gameObject(), a) : comp(child.Size(), a);
}
float paddingAlong(const LayoutGroup& g, Axis a) {
    return a == Axis::Horizontal ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
}
} // namespace

// Arrange returns without doing anything when there is no RectTransform, so one is ensured here.
void LayoutGroup::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}
void GridLayoutGroup::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}
void ContentSizeFitter::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

// Sums the children along the container's axis and takes the largest across it. Children of 40, 60
// and 50 with spacing 10 and padding 5 on each side give 150 + 20 + 10 = 180 along, and 60 + 10 =
// 70 across.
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
    // Widths first, then heights: a label's preferred height depends on the width it was given.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        Rect r = rt->rect();
        Vector2 align = AlignmentFactors(childAlignment);
        bool along = (axis == Axis::Vertical) == IsVertical();
        // Offsets are measured from the left edge (x) and from the top edge (y).
        float alignment = axis == Axis::Horizontal ? align.x : 1 - align.y;
        float start = axis == Axis::Horizontal ? padding.left : padding.top;
        float inner = comp(r.size(), axis) - paddingAlong(*this, axis);
        std::vector<float> sizes;
        float total = 0;
        for (auto* c : children) {
            // Across the container's axis an expanding controlled child takes the whole inner
            // size. Along it, children start from their own size and receive a share of the free
            // space below.
            float s =
                controls(*this, axis) && expands(*this, axis) && !along ? inner : childSize(*this, *c, axis);
            sizes.push_back(s);
            total += s;
        }
        if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
        float free = inner - total;
        // With inner 300, children of 80 and 100 and spacing 20, free is 100 and the children
        // become 130 and 150. Zeroing free then keeps the alignment from shifting them. Children
        // are not shrunk when free is negative.
        if (along && free > 0 && controls(*this, axis) && expands(*this, axis) && !children.empty()) {
            for (auto& s : sizes)
                s += free / static_cast<float>(children.size());
            free = 0;
        }
        // Negative free also goes through the alignment: content 40 too long and centred starts 20
        // before the padding edge.
        float pos = start + (along ? free * alignment : 0);
        for (size_t i = 0; i < children.size(); ++i) {
            RectTransform* c = children[i];
            float offset = along ? pos : start + (inner - sizes[i]) * alignment;
            if (axis == Axis::Horizontal) {
                // Collapsing both anchors onto the left edge makes sizeDelta the width itself. The
                // position is that of the pivot, so offset 10, width 80 and pivot 0.5 give x = 50.
                // Only x members are written in this pass; y waits for the next.
                c->anchorMin.x = c->anchorMax.x = 0;
                c->sizeDelta.x = sizes[i];
                c->anchoredPosition.x = offset + sizes[i] * c->pivot.x;
            } else {
                // Anchored to the top edge, where down is negative: offset 10, height 40 and pivot
                // 0.5 give y = -30.
                c->anchorMin.y = c->anchorMax.y = 1;
                c->sizeDelta.y = sizes[i];
                c->anchoredPosition.y = -(offset + sizes[i] * (1 - c->pivot.y));
            }
            if (along) pos += sizes[i] + spacing;
        }
    }
}

// The width is applied before the height is measured, because a wrapped label's height depends on
// its width. MinSize sets the size to 0.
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

// ---- grid ----

namespace {
struct GridShape {
    int columns, rows;
};
// Seven children with constraint 3 give 3 columns and 3 rows; two children with constraint 5 give
// 2 columns and 1 row. The inner clamp keeps the divisor at least 1, and an empty grid is reported
// as 0 by 0.
GridShape gridShape(int count, int constraint) {
    int columns = std::max(1, std::min(count, std::max(1, constraint)));
    int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    return {count == 0 ? 0 : columns, rows};
}
// Zero cells return 0 rather than a negative gap; 3 cells of 100 with gap 10 span 320.
float gridExtent(int cells, float cell, float gap) {
    return cells <= 0 ? 0 : cells * cell + (cells - 1) * gap;
}
} // namespace

// Depends only on the number of children and on cellSize; the children's own sizes are never read.
float GridLayoutGroup::PreferredSize(Axis axis) const {
    GridShape shape = gridShape(static_cast<int>(layoutChildren(gameObject()).size()), constraintCount);
    if (axis == Axis::Horizontal)
        return padding.left + padding.right + gridExtent(shape.columns, cellSize.x, spacing.x);
    return padding.top + padding.bottom + gridExtent(shape.rows, cellSize.y, spacing.y);
}

void GridLayoutGroup::Arrange() {
    auto children = layoutChildren(gameObject());
    // This may exceed the columns in use, which changes nothing: with fewer children than columns,
    // they all land in row 0.
    int columns = std::max(1, constraintCount);
    // The space the padded rectangle has beyond the block of cells, shared out by the alignment
    // (offsets from the left and from the top edge; negative when the cells overflow).
    Vector2 start{padding.left, padding.top};
    if (auto* self = gameObject().GetComponent<RectTransform>()) {
        GridShape shape = gridShape(static_cast<int>(children.size()), constraintCount);
        Vector2 free =
            self->rect().size() -
            Vector2{padding.left + padding.right + gridExtent(shape.columns, cellSize.x, spacing.x),
                    padding.top + padding.bottom + gridExtent(shape.rows, cellSize.y, spacing.y)};
        Vector2 align = AlignmentFactors(childAlignment);
        // The vertical factor is flipped because start.y is measured downward from the top. With
        // 180 units free horizontally, a centred block moves right by 90.
        start += Vector2{free.x * align.x, free.y * (1 - align.y)};
    }
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* rt = children[i];
        int column = static_cast<int>(i) % columns;
        int row = static_cast<int>(i) / columns;
        rt->SetAnchors({0, 1}, {0, 1});
        rt->sizeDelta = cellSize;
        // Child 4 in a 3-column grid is at column 1, row 1. With cells of 100, spacing 10, start 0
        // and a centred pivot, it lands at (160, -160).
        rt->anchoredPosition = {start.x + column * (cellSize.x + spacing.x) + rt->pivot.x * cellSize.x,
                                -(start.y + row * (cellSize.y + spacing.y) + (1 - rt->pivot.y) * cellSize.y)};
    }
}

namespace LayoutUtility {
// An enabled LayoutElement with a value of 0 or more wins outright, so 0 can force an element to
// measure as empty. Otherwise the largest answer from the enabled containers and graphics is used,
// or 0 when there are none.
float GetPreferredSize(const GameObject& obj, Axis axis) {
    if (auto* le = obj.GetComponent<LayoutElement>(); le && le->enabled()) {
        float v = axis == Axis::Horizontal ? le->preferredWidth : le->preferredHeight;
        if (v >= 0) return v;
    }
    float best = 0;
    for (auto* g : obj.GetComponents<LayoutGroup>())
        if (g->enabled()) best = std::max(best, g->PreferredSize(axis));
    // GridLayoutGroup does not derive from LayoutGroup, so the loop above does not find it.
    if (auto* grid = obj.GetComponent<GridLayoutGroup>(); grid && grid->enabled())
        best = std::max(best, grid->PreferredSize(axis));
    for (auto* g : obj.GetComponents<Graphic>())
        if (g->enabled())
            best = std::max(best, axis == Axis::Horizontal ? g->preferredWidth() : g->preferredHeight());
    return best;
}
float GetPreferredWidth(const GameObject& obj) {
    return GetPreferredSize(obj, Axis::Horizontal);
}
float GetPreferredHeight(const GameObject& obj) {
    return GetPreferredSize(obj, Axis::Vertical);
}
} // namespace LayoutUtility

namespace LayoutRebuilder {
namespace {
// Children come first because a fitter on this object may measure a container that adds up their
// current sizes. Inactive subtrees keep the sizes they had.
void fitBottomUp(GameObject& obj) {
    for (size_t i = 0; i < obj.ChildCount(); ++i)
        if (obj.GetChild(i)->activeSelf()) fitBottomUp(*obj.GetChild(i));
    for (auto* f : obj.GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Apply();
}
// The object arranges its children before they arrange theirs, since each container reads its own
// rectangle. A size set here by a controlling container replaces what a fitter gave the child
// earlier.
void arrangeTopDown(GameObject& obj) {
    for (auto* g : obj.GetComponents<LayoutGroup>())
        if (g->enabled()) g->Arrange();
    if (auto* grid = obj.GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->Arrange();
    for (size_t i = 0; i < obj.ChildCount(); ++i)
        if (obj.GetChild(i)->activeSelf()) arrangeTopDown(*obj.GetChild(i));
}
} // namespace

void LayoutTree(GameObject& root) {
    if (!root.IsAlive()) return;
    fitBottomUp(root);
    arrangeTopDown(root);
}

// Starts from the topmost ancestor because a changed size can move siblings and resize containers
// further up, not just obj.
void ForceRebuildLayoutImmediate(GameObject& obj) {
    GameObject* top = &obj;
    while (top->parent())
        top = top->parent();
    LayoutTree(*top);
}

// A null transform is accepted and does nothing.
void ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (rt) ForceRebuildLayoutImmediate(rt->gameObject());
}
} // namespace LayoutRebuilder

} // namespace engine
