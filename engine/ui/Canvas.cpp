/*
 * Turns canvas settings and the screen size into the frame of a root canvas, and converts points
 * between screen, world and element space. RootFrame joins the scale factor, the pivot and the
 * optional camera into one transform, while the RectTransformUtility functions go the other way,
 * from a screen point to an element's own space. RootCanvases supplies the sorted roots that
 * ForceUpdateCanvases lays out.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {
TESS_COMPONENT(Camera);
TESS_COMPONENT(Canvas);
TESS_COMPONENT(GraphicRaycaster);

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    // A zoom at or below 1e-6 counts as 1, here and in ScreenToWorld, so the two stay inverses and
    // the division there never meets zero.
    float z = zoom > 1e-6f ? zoom : 1;
    return (world.xy() - center) * z + Vector2(Screen::width() / 2.0f, Screen::height() / 2.0f);
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    return Vector3(ScreenToWorld().Apply(screen));
}

Affine2 Camera::ScreenToWorld() const {
    float z = zoom > 1e-6f ? zoom : 1;
    // Applied right to left: with a 1280x720 screen and zoom 2, pixel (840, 360) becomes (200, 0),
    // then (100, 0), and ends 100 units right of center.
    return Affine2::Translate(center) * Affine2::Scale({1 / z, 1 / z}) *
           Affine2::Translate({-Screen::width() / 2.0f, -Screen::height() / 2.0f});
}

void Canvas::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

float Canvas::ScaleFactor() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Blending logarithms lets opposite ratios cancel: at twice the reference width and half
        // its height, lw is 1 and lh is -1, so a match of 0.5 gives 2^0 = 1, where a plain average
        // would give 1.25.
        float lw = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
        float lh = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
        return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
    }
    return scaleFactor > 0 ? scaleFactor : 1;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* go = gameObject().parent(); go; go = go->parent())
        if (go->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Keeps climbing after a find, so the outermost canvas wins; a root returns itself.
    const Canvas* root = this;
    for (const GameObject* go = gameObject().parent(); go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.Get() : nullptr;
}

RectTransform::Frame Canvas::RootFrame() const {
    float s = ScaleFactor();
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Vector2 size = screen / s;
    Vector2 pivot{0.5f, 0.5f};
    if (auto* rt = gameObject().GetComponent<RectTransform>()) pivot = rt->pivot;
    RectTransform::Frame f;
    // The pivot is the origin of the rectangle, and the transform puts it at its place on screen.
    // For 1920x1080, scale 1.5 and a centred pivot, the rectangle is 1280x720 from (-640, -360)
    // and its origin lands on pixel (960, 540).
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    f.world = Affine2::Translate({screen.x * pivot.x, screen.y * pivot.y}) * Affine2::Scale({s, s});
    // Up to here the frame maps to pixels; the camera's inverse mapping carries it on into world
    // space.
    if (Camera* cam = EventCamera()) f.world = cam->ScreenToWorld() * f.world;
    return f;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    auto collect = [&](Scene* scene) {
        if (!scene) return;
        for (GameObject* root : scene->RootObjects())
            root->VisitTree(
                [&](GameObject* go) {
                    if (!go->activeSelf()) return false;
                    // A disabled canvas does not end the descent, so an enabled one below it is
                    // still collected.
                    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) {
                        out.push_back(c);
                        return false; // canvases below are ordinary elements of this one
                    }
                    return true;
                },
                false);
    };
    collect(SceneManager::ActiveScene());
    collect(SceneManager::PersistentScene());
    // Stability keeps the collection order for equal values, with the active scene ahead of the
    // persistent one.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases())
        LayoutRebuilder::ForceRebuildLayoutImmediate(c->gameObject());
}

namespace RectTransformUtility {
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

bool ScreenPointToWorldPointInRectangle(const RectTransform&, Vector2 screen, const Camera* camera,
                                        Vector3& world) {
    world = camera ? camera->ScreenToWorldPoint(screen) : Vector3(screen);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screen, const Camera* camera,
                                        Vector2& local) {
    Vector3 world;
    ScreenPointToWorldPointInRectangle(rt, screen, camera, world);
    Affine2 m = rt.LocalToWorld();
    // A transform that flattens the element has no usable inverse, so local is zeroed and the
    // caller is told.
    if (std::fabs(m.Determinant()) < 1e-12f) {
        local = {0, 0};
        return false;
    }
    local = m.Inverse().Apply(world.xy());
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screen, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rt, screen, camera, local) && rt.rect().Contains(local);
}
} // namespace RectTransformUtility

} // namespace engine
