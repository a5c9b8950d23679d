#pragma once
// The little side-to-side shake that says "not right": for 0.4 s the element's local x is its x
// at the start plus sin(elapsed × 40) × amplitude, y and z kept; then it is put back exactly. The
// dress-up figure shakes with amplitude 6 after a wrong check, level 3's wrong slots with 8.
//
// The element must not sit under a layout group: the layout pass rewrites its position every
// frame and the shake would never show.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"

class HorizontalShake {
public:
    static constexpr float DURATION = 0.4f;
    static constexpr float FREQUENCY = 40;

    // Shakes target on the owner's routines. A shake asked for while one runs (or one cut short,
    // its owner disabled) starts again from the position the first one began at, so the element
    // always ends where it stood before any shake.
    void Start(engine::Component& owner, engine::RectTransform* target, float amplitude);
    // Ends a running shake and puts the element back.
    void Stop();
    bool IsRunning() const { return routine_.IsRunning(); }

private:
    engine::Routine Run(float amplitude);
    void Restore();

    engine::Coroutine routine_;
    engine::Ref<engine::RectTransform> target_;
    engine::Vector3 home_;
    bool displaced_ = false; // the element is away from home_
};
