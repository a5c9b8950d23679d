#pragma once
// Layout: horizontal and vertical layout containers, content-size fitting and per-element layout
// settings, applied to every canvas in the frame loop's Layout phase and at once on demand.
//
// Preferred size of an element: its LayoutElement's preferred value when set (≥ 0), else the
// largest of its layout container's preferred size and its graphics' (a label's text, an image's
// picture). A container's preferred size along its axis is padding + the children's sizes +
// spacing × (n − 1), where a child's size is its preferred size when the container controls the
// child's size on that axis and its current size otherwise; across the axis it is padding + the
// largest child. Inactive children and children with ignoreLayout take no part.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
    TESS_FIELDS(RectOffset, left, right, top, bottom)
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1; // < 0: not set
    float preferredHeight = -1;
    TESS_FIELDS(LayoutElement, ignoreLayout, preferredWidth, preferredHeight)
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false; // the container sets its children's widths
    bool childControlHeight = false;
    bool childForceExpandWidth = false; // controlled children share out the free space
    bool childForceExpandHeight = false;

    void Awake() override;
    virtual bool IsVertical() const = 0;
    float PreferredSize(Axis axis) const;
    // Places (and, where controlled, sizes) the children inside this element's rectangle.
    void Arrange();

    TESS_FIELDS(LayoutGroup, padding, spacing, childAlignment, childControlWidth, childControlHeight,
                childForceExpandWidth, childForceExpandHeight)
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return false; }
    TESS_FIELDS_INHERIT(HorizontalLayoutGroup, LayoutGroup)
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return true; }
    TESS_FIELDS_INHERIT(VerticalLayoutGroup, LayoutGroup)
};

// A grid of equal cells, a fixed number of columns wide, filled row by row from the upper left.
// Every child is anchored at the container's upper-left corner and sized to cellSize. The block
// of cells (as wide as the columns in use, as tall as the rows) sits inside the padded rectangle
// by childAlignment, so a grid wider than its cells can centre them. Preferred size: padding +
// columns (rows) × cell + spacing between them; a container with fewer children than columns is
// as wide as its children.
class GridLayoutGroup : public Component {
public:
    RectOffset padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int constraintCount = 1; // columns; below 1 counts as 1
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Awake() override;
    float PreferredSize(Axis axis) const;
    void Arrange();

    TESS_FIELDS(GridLayoutGroup, padding, cellSize, spacing, constraintCount, childAlignment)
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
template <> struct EnumNames<FitMode> {
    static constexpr bool DEFINED = true;
    static constexpr std::pair<FitMode, const char*> NAMES[] = {{FitMode::Unconstrained, "Unconstrained"},
                                                                {FitMode::MinSize, "MinSize"},
                                                                {FitMode::PreferredSize, "PreferredSize"}};
};

// Sizes its element to its preferred width and/or height (about the current anchors).
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Awake() override;
    void Apply();
    TESS_FIELDS(ContentSizeFitter, horizontalFit, verticalFit)
};

namespace LayoutUtility {
float GetPreferredWidth(const GameObject& obj);
float GetPreferredHeight(const GameObject& obj);
float GetPreferredSize(const GameObject& obj, Axis axis);
} // namespace LayoutUtility

namespace LayoutRebuilder {
// Lays out the whole canvas (or object tree) that holds obj, at once.
void ForceRebuildLayoutImmediate(GameObject& obj);
void ForceRebuildLayoutImmediate(RectTransform* rt);
// Lays out the tree below root (fitters bottom-up, then containers top-down).
void LayoutTree(GameObject& root);
} // namespace LayoutRebuilder

} // namespace engine
