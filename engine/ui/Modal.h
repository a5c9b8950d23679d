#pragma once
// Modal: a panel that, while it shows, lies over everything else of its canvas and takes every
// tap (a verdict, a level summary, a popup). Its object and everything under it are drawn above
// the topmost layer of its root canvas (nested canvases with their own sort order included), over
// a backdrop that dims the whole screen, and nothing drawn beneath the backdrop is hit. Canvases
// sorted above its root canvas (a guide, toasts, the scene fade) stay above it.
//
// AlwaysReachable: what a scene keeps within reach at every moment (a level's way home). It is
// drawn and hit above its canvas's modal panels, and so above everything else of the canvas.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

class GameObject;

class Modal : public UiLayerSource {
public:
    // Every modal panel of the game has this one look.
    static constexpr Color BACKDROP_COLOR{0.06f, 0.07f, 0.1f, 0.55f};
    static constexpr const char* BACKDROP_NAME = "ModalBackdrop";

    void Awake() override;
    void OnDestroy() override;

    // The full-screen picture under the panel, made when the panel is created; the UI walk draws
    // it over the whole screen before the panel's own graphics.
    GameObject* Backdrop() const { return backdrop_.Get(); }

private:
    Ref<GameObject> backdrop_;
};

class AlwaysReachable : public UiLayerSource {
public:
    void Awake() override;
};

} // namespace engine
