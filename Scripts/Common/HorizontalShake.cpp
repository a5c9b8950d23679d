/*
 * Swings an element's local x along a sine in one coroutine, keeping the start position in home_
 * so that a finished, stopped or restarted shake can return to it.
 */
#include "Common/HorizontalShake.h"

#include "engine/core/Application.h"

#include <cmath>

using namespace engine;

void HorizontalShake::Start(Component& owner, RectTransform* target, float amplitude) {
    routine_.Stop();
    // Must come before home_ is read again, or the offset of the interrupted shake would become
    // the new resting place.
    if (displaced_ && target_ == target) Restore();
    if (!target) return;
    target_ = target;
    home_ = target->localPosition();
    displaced_ = true;
    routine_ = owner.StartCoroutine(Run(amplitude));
}

void HorizontalShake::Stop() {
    routine_.Stop();
    if (displaced_) Restore();
}

void HorizontalShake::Restore() {
    if (RectTransform* rt = target_.Get()) rt->SetLocalPosition(home_);
    displaced_ = false;
}

Routine HorizontalShake::Run(float amplitude) {
    float elapsed = 0;
    while (elapsed < DURATION) {
        RectTransform* rt = target_.Get();
        if (!rt) co_return;
        rt->SetLocalPosition({home_.x + std::sin(elapsed * FREQUENCY) * amplitude, home_.y, home_.z});
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    Restore();
}
