#include "Common/UIGuideOverlay.h"

#include "Common/HighlightGuide.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(UIGuideOverlay);

void UIGuideOverlay::Awake() {
    Image::Awake();
    guide_ = gameObject().GetComponentInParent<HighlightGuide>();
}

// An overlay on a guide that was set up while inactive has not been created yet: it finds its
// guide when first asked.
HighlightGuide* UIGuideOverlay::Guide() const {
    if (!guide_) guide_ = gameObject().GetComponentInParent<HighlightGuide>();
    return guide_.Get();
}

bool UIGuideOverlay::IsRaycastLocationValid(Vector2 screenPoint, const Camera*) const {
    HighlightGuide* guide = Guide();
    if (!guide || !guide->IsValid()) return true;
    return !guide->IsPointInHole(screenPoint);
}
