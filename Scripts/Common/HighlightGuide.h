#pragma once
// The spotlight guide: darkens the screen except for a rounded hole over one element, fades in
// while the hole zooms onto it, puts a label above it, and answers whether a screen point lies in
// the hole (its overlay, a UIGuideOverlay, lets presses there through and catches every other).
//
// The guide sets itself up on first use, also when it was found on an inactive object that has
// never been created: SetTarget, SetHole, AlignTextBelowTarget and Show all work on such a guide.
// Show stops a fade-out that is still running, so the guide it shows stays up.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Material.h"
#include "engine/ui/Tween.h"

#include <functional>
#include <memory>
#include <string>

class HighlightGuide : public engine::Component {
public:
    static constexpr const char* HOLE_SHADER = "UI/UIGuideHole";
    static constexpr const char* OVERLAY_CHILD = "HighlightOverlay";
    static constexpr const char* LABEL_CHILD = "GuideText";
    static constexpr float DISMISS_FADE = 0.3f;

    // The hole over target, grown by the paddings on every side (canvas units). Nothing without a
    // target or an enclosing canvas.
    void SetTarget(engine::RectTransform* target, float paddingX, float paddingY);
    // The hole at a centre (overlay-local) and full size.
    void SetHole(float centerX, float centerY, float width, float height);
    // The label centred above target's top edge, gap units clear of it.
    void AlignTextBelowTarget(engine::RectTransform* target, float gap);
    void SetHintText(const std::string&) {} // the label's text is scene data
    void SetDismissCallback(std::function<void()> callback) { onDismiss_ = std::move(callback); }

    // Shows the guide, fading in over duration (at once for 0 or less) while the hole zooms from
    // the zoom scale onto the target.
    void Show(float duration);
    // Fades out over duration and then deactivates (at once for 0 or less).
    void Hide(float duration);
    // The dismiss callback, then a fade-out of DISMISS_FADE.
    void Dismiss();

    // Shown, not being hidden, with an overlay and a hole of some size.
    bool IsValid() const;
    // An overlay and a hole of some size, shown or not: the guide can highlight something.
    bool HasHole() const;
    bool IsPointInHole(engine::Vector2 screenPoint) const;

    engine::Image* Overlay() const { return overlay_.Get(); }
    engine::Vector2 HoleCenter() const { return holeCenter_; }
    engine::Vector2 TargetHoleSize() const { return targetHoleSize_; }
    float CurrentRadius() const { return currentRadius_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void EnsureCreated();
    engine::Material* EnsureMaterial();
    void ApplyHole(engine::Vector2 center, engine::Vector2 size);

    float _holeRadius = 30;
    float _feather = 3;
    float _zoomDuration = 0.4f;
    float _zoomScale = 2;

    bool created_ = false;
    engine::Ref<engine::Image> overlay_;
    std::shared_ptr<engine::Material> material_;
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::Label> guideLabel_;
    engine::Ref<engine::RectTransform> guideLabelRt_;
    std::function<void()> onDismiss_;
    bool active_ = false;
    engine::Vector2 holeCenter_{0, 0}, targetHoleCenter_{0, 0};
    engine::Vector2 holeHalfSize_{0, 0};
    engine::Vector2 targetHoleSize_{0, 0};
    float currentRadius_ = 0;
    engine::Tween holeTween_;
    engine::Tween fadeTween_;

    TESS_FIELDS(HighlightGuide, _holeRadius, _feather, _zoomDuration, _zoomScale)
};
