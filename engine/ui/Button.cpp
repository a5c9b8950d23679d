/*
 * Forwards a click to onClick after asking, at that moment, whether the component is active, its
 * own flag is on and its canvas groups allow it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
TESS_COMPONENT(Button);

void Button::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
    // A graphic assigned beforehand is kept; otherwise the one on this object is taken.
    if (!targetGraphic) targetGraphic.Reset(gameObject().GetComponent<Graphic>());
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Interactable(gameObject());
}

Image* Button::image() const {
    if (auto* img = dynamic_cast<Image*>(targetGraphic.Get())) return img;
    return gameObject().GetComponent<Image>();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

} // namespace engine
