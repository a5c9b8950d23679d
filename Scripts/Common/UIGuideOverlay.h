#pragma once
// The spotlight guide's dark overlay: an image whose hit test lets presses inside the guide's hole
// through to what lies beneath and takes every other press (all of them while the guide is not
// valid: hidden, fading out, or without a hole).
#include "engine/ui/Graphic.h"

class HighlightGuide;

class UIGuideOverlay : public engine::Image {
public:
    void Awake() override;
    bool IsRaycastLocationValid(engine::Vector2 screenPoint,
                                const engine::Camera* eventCamera) const override;
    HighlightGuide* Guide() const;

    TESS_FIELDS_INHERIT(UIGuideOverlay, engine::Image)

private:
    mutable engine::Ref<HighlightGuide> guide_; // on this object or the nearest above it
};
