/*
 * Darkens through an overlay image whose material holds the hole's centre, size, radius and
 * feather, while hit tests read the same hole from the component's own fields. SetTarget and
 * SetHole store the final hole and draw it at once; Show then zooms onto that stored hole, so
 * place the hole before calling Show. Two tweens run side by side, one for the hole's size and one
 * for the group's alpha, and each is killed before a new one replaces it.
 */
#include "Common/HighlightGuide.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/GuideHole.h"

#include <algorithm>
#include <cmath>

using namespace engine;

TESS_COMPONENT(HighlightGuide);

namespace {
constexpr const char* PROP_CENTER_X = "_HoleCenterX";
constexpr const char* PROP_CENTER_Y = "_HoleCenterY";
constexpr const char* PROP_WIDTH = "_HoleWidth";
constexpr const char* PROP_HEIGHT = "_HoleHeight";
constexpr const char* PROP_RADIUS = "_HoleRadius";
constexpr const char* PROP_FEATHER = "_Feather";

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

void HighlightGuide::Awake() {
    EnsureCreated();
}

// The creation steps, run once: by Awake when the guide's object first becomes active, or by the
// first call that needs them on a guide that has never been active.
void HighlightGuide::EnsureCreated() {
    if (created_) return;
    // Set before the work below, so a call that comes back in here while the children are being
    // activated returns at once.
    created_ = true;
    GameObject* overlayObject = gameObject().Find(OVERLAY_CHILD);
    // Only a direct child counts: a match deeper down is dropped, and the Image on the guide's own
    // object serves as the overlay.
    if (overlayObject && overlayObject->parent() != &gameObject()) overlayObject = nullptr;
    if (overlayObject) {
        overlayObject->SetActive(true);
        overlay_ = overlayObject->GetComponent<Image>();
    } else {
        overlay_ = GetComponent<Image>();
    }
    canvas_ = gameObject().GetComponentInParent<Canvas>();
    canvasGroup_ = gameObject().GetOrAddComponent<CanvasGroup>();
    EnsureMaterial();
    if (Image* overlay = overlay_.Get()) {
        overlay->raycastTarget = true;
        if (RectTransform* rt = overlay->gameObject().GetOrAddComponent<RectTransform>()) {
            // Anchors on the parent's corners with no extra size or offset make the overlay fill
            // its parent.
            rt->SetAnchors({0, 0}, {1, 1});
            rt->sizeDelta = {0, 0};
            rt->anchoredPosition = {0, 0};
        }
    }
    if (GameObject* labelObject = gameObject().Find(LABEL_CHILD);
        labelObject && labelObject->parent() == &gameObject()) {
        guideLabel_ = labelObject->GetComponent<Label>();
        guideLabelRt_ = labelObject->GetOrAddComponent<RectTransform>();
        labelObject->SetActive(true);
    }
}

Material* HighlightGuide::EnsureMaterial() {
    Image* overlay = overlay_.Get();
    if (!overlay) return nullptr;
    // The cached material is reused only while the overlay still carries it; a different one found
    // there is copied and replaces it.
    if (material_ && overlay->material == material_) return material_.get();
    if (overlay->material) {
        // A copy, so that the hole's values are not written into a material other images may
        // share.
        material_ = Material::Copy(*overlay->material);
    } else {
        // Without the hole shader the default one draws the overlay without a hole; the hit test
        // still follows the hole.
        const Shader* shader = Shader::Find(HOLE_SHADER);
        material_ = std::make_shared<Material>(shader ? shader : Shader::Default());
    }
    overlay->material = material_;
    return material_.get();
}

void HighlightGuide::OnDestroy() {
    // The zoom's callback draws through this object, so it must not outlive it.
    holeTween_.Kill();
    fadeTween_.Kill();
    if (Image* overlay = overlay_.Get(); overlay && overlay->material == material_)
        overlay->material = nullptr;
    material_.reset();
}

// Writes to the material only and leaves the hole fields alone, which lets the zoom draw passing
// sizes while IsPointInHole already answers for the final hole.
void HighlightGuide::ApplyHole(Vector2 center, Vector2 size) {
    Material* m = EnsureMaterial();
    if (!m) return;
    m->SetFloat(PROP_CENTER_X, center.x);
    m->SetFloat(PROP_CENTER_Y, center.y);
    m->SetFloat(PROP_WIDTH, size.x);
    m->SetFloat(PROP_HEIGHT, size.y);
    m->SetFloat(PROP_RADIUS, _holeRadius);
    m->SetFloat(PROP_FEATHER, _feather);
}

void HighlightGuide::SetTarget(RectTransform* target, float paddingX, float paddingY) {
    EnsureCreated();
    Canvas* canvas = canvas_.Get();
    Image* overlay = overlay_.Get();
    if (!target || !canvas || !overlay) return;
    Canvas* targetCanvas = target->gameObject().GetComponentInParent<Canvas>();
    const Camera* camera = targetCanvas ? targetCanvas->rootCanvas()->EventCamera() : nullptr;
    auto corners = target->WorldCorners();
    Vector2 bottomLeft = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    Vector2 topRight = RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    Vector2 middle{(bottomLeft.x + topRight.x) / 2, (bottomLeft.y + topRight.y) / 2};
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*overlay->rectTransform(), middle, nullptr,
                                                             local);
    holeCenter_ = targetHoleCenter_ = local;
    // The root's factor: a nested canvas carries none of its own.
    float scale = canvas->rootCanvas()->ScaleFactor();
    // A factor close to zero would blow the size up, so it counts as 1.
    if (scale < 0.001f) scale = 1;
    // Pixels over the scale give canvas units; the padding is in those already and counts once for
    // each side. Edges 200 pixels apart at scale 2 with paddingX 10 give 2 * 10 + 200 / 2 = 120.
    targetHoleSize_ = {2 * paddingX + (topRight.x - bottomLeft.x) / scale,
                       2 * paddingY + (topRight.y - bottomLeft.y) / scale};
    holeHalfSize_ = {targetHoleSize_.x / 2, targetHoleSize_.y / 2};
    currentRadius_ = _holeRadius;
    ApplyHole(holeCenter_, targetHoleSize_);
}

void HighlightGuide::SetHole(float centerX, float centerY, float width, float height) {
    EnsureCreated();
    holeCenter_ = targetHoleCenter_ = {centerX, centerY};
    targetHoleSize_ = {width, height};
    holeHalfSize_ = {width / 2, height / 2};
    currentRadius_ = _holeRadius;
    ApplyHole(holeCenter_, targetHoleSize_);
}

// The label's anchored y is the top edge plus the gap plus half the label's scaled height: an edge
// at 100, a gap of 20 and a height of 60 at scale 1 give 100 + 20 + 30 = 150.
void HighlightGuide::AlignTextBelowTarget(RectTransform* target, float gap) {
    EnsureCreated();
    RectTransform* labelRt = guideLabelRt_.Get();
    if (!guideLabel_ || !labelRt || !target) return;
    auto corners = target->WorldCorners();
    Vector2 topMiddle{(corners[1].x + corners[2].x) / 2, (corners[1].y + corners[2].y) / 2};
    Vector2 local = topMiddle;
    if (GameObject* parent = labelRt->gameObject().parent())
        if (RectTransform* parentRt = RectTransform::Of(*parent))
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRt, topMiddle, nullptr, local);
    // Above the target despite the name: the label stands centred over its top edge.
    labelRt->anchoredPosition = {local.x, local.y + gap + labelRt->Size().y * labelRt->localScale.y / 2};
}

void HighlightGuide::Show(float duration) {
    EnsureCreated();
    gameObject().SetActive(true);
    active_ = true;
    // A fade-out still running would hide the guide again when it ends.
    fadeTween_.Kill();
    if (CanvasGroup* group = canvasGroup_.Get()) {
        if (duration > 0) {
            // The fade-in starts from zero even when a fade-out was cut short halfway.
            group->alpha = 0;
            fadeTween_ = Tweens::Fade(group, 1, duration);
        } else {
            group->alpha = 1;
        }
    }
    if (_zoomDuration > 0 && Length(targetHoleSize_) > 0) {
        const Vector2 target = targetHoleSize_;
        // With a zoom scale of 2, a 100 by 60 hole starts at 200 by 120 and passes 150 by 90 when
        // t is 0.5.
        const Vector2 start{target.x * _zoomScale, target.y * _zoomScale};
        const Vector2 center = targetHoleCenter_;
        // Drawn right away, or the final size would stay visible until the tween's first step.
        ApplyHole(center, start);
        holeTween_.Kill();
        holeTween_ =
            Tweens::Value(this, _zoomDuration, [this, start, target, center](float t) {
                t = std::clamp(t, 0.0f, 1.0f);
                ApplyHole(center, {start.x + t * (target.x - start.x), start.y + t * (target.y - start.y)});
            }).SetEase(Ease::OutCubic);
    }
}

void HighlightGuide::Hide(float duration) {
    // Cleared at the start of the fade, so IsValid is already false while the guide is still
    // fading out.
    active_ = false;
    fadeTween_.Kill();
    CanvasGroup* group = canvasGroup_.Get();
    if (duration > 0 && group) {
        // The callback holds a Ref and looks it up at the end, so a guide destroyed in the
        // meantime is left alone.
        Ref<GameObject> self(&gameObject());
        fadeTween_ = Tweens::Fade(group, 0, duration).OnComplete([self] {
            if (GameObject* go = self.Get()) go->SetActive(false);
        });
        return;
    }
    if (group) group->alpha = 0;
    gameObject().SetActive(false);
}

void HighlightGuide::Dismiss() {
    // Runs while the guide still counts as shown, and stays registered for later dismissals.
    if (onDismiss_) onDismiss_();
    Hide(DISMISS_FADE);
}

bool HighlightGuide::HasHole() const {
    return overlay_ && Length(targetHoleSize_) > 0;
}

bool HighlightGuide::IsValid() const {
    return active_ && HasHole();
}

// The point is brought into the overlay's local space, where the hole's centre is kept too. With
// no overlay or no hole set, no point is inside.
bool HighlightGuide::IsPointInHole(Vector2 screenPoint) const {
    Image* overlay = overlay_.Get();
    if (!overlay || Length(targetHoleSize_) < 0.01f) return false;
    Vector2 p;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*overlay->rectTransform(), screenPoint, nullptr,
                                                             p);
    return GuideHole::Contains(p, holeCenter_, holeHalfSize_, currentRadius_);
}
