#pragma once
// Canvas: a UI layer. A canvas with no canvas above it is a root: it covers the screen, scaled by
// its scale factor, and root canvases are drawn in ascending sortingOrder (scene order breaks
// ties), each over the ones before. A canvas below another canvas is an ordinary element, unless
// it overrides the sort order: then it and everything under it are drawn and hit-tested at its
// own sortingOrder among the root canvases (a popup lifted above the siblings that follow it),
// in the place and under the groups and masks that its parents give it.
//
// Camera: what maps world points to screen pixels for canvases drawn through one. On a
// screen-overlay canvas world points are screen pixels and conversions take no camera (nullptr).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

class Camera : public Component {
public:
    Vector2 center{640, 360}; // the world point at the middle of the screen
    float zoom = 1;           // screen pixels per world unit

    Vector2 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Affine2 ScreenToWorld() const;

    TESS_FIELDS(Camera, center, zoom)
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
template <> struct EnumNames<RenderMode> {
    static constexpr bool DEFINED = true;
    static constexpr std::pair<RenderMode, const char*> NAMES[] = {
        {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}};
};

// What may lift an element below a root canvas (and everything under it) into a UI layer of its
// own: a canvas that overrides the sort order, a modal panel and what stays reachable above it
// (Modal.h). The UI walk, which visits every element each frame, looks closer at these alone.
class UiLayerSource : public Component {};

class Canvas : public UiLayerSource {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases only: draw at sortingOrder, not in place
    Ref<Camera> worldCamera;      // used in ScreenSpaceCamera mode
    // Scale: with a reference resolution (x and y > 0) the factor follows the screen size,
    // matching width (0) or height (1) or a blend in log space; otherwise scaleFactor itself.
    Vector2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    void Awake() override;

    // The factor that maps canvas units to screen pixels, for a root canvas.
    float ScaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera that conversions for this canvas use: nullptr on a screen-overlay canvas.
    Camera* EventCamera() const;
    // The frame of a root canvas: the whole screen in canvas units.
    RectTransform::Frame RootFrame() const;

    // Active, enabled root canvases in drawing order (lowest sortingOrder first).
    static std::vector<Canvas*> RootCanvases();
    // Runs the layout pass of every canvas at once (layout groups, fitters, scroll views).
    static void ForceUpdateCanvases();

    TESS_FIELDS(Canvas, renderMode, sortingOrder, overrideSorting, worldCamera, referenceResolution,
                matchWidthOrHeight, scaleFactor)
};

// Marks a canvas that takes taps. Every root canvas is hit-tested already; scenes and code that
// add this keep working and say what they mean.
class GraphicRaycaster : public Component {};

// Conversions between screen points, world points and element-local points.
namespace RectTransformUtility {
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
// The screen point as a point in rt's local space (origin at its pivot); false when rt collapses.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screen, const Camera* camera,
                                        Vector2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rt, Vector2 screen, const Camera* camera,
                                        Vector3& world);
bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screen, const Camera* camera = nullptr);
} // namespace RectTransformUtility

} // namespace engine
