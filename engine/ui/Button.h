#pragma once
// Button: raises onClick when a tap on it (or on an element inside it) completes, while it is
// interactable and no group above it turns interaction off. Its target graphic (its own image
// when not set) is tinted with disabledTint while it is not interactable.
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class Button : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    ClickEvent onClick;

    void Awake() override;
    bool IsInteractable() const;
    // The button's own image: the target graphic when it is an image, else the image on its object.
    Image* image() const;
    void OnPointerClick(const PointerEventData& data) override;

    TESS_FIELDS(Button, interactable, targetGraphic, disabledTint, onClick)
};

} // namespace engine
