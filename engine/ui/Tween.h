#pragma once
// Tweens: values that move over game time, advanced once per frame after routines and clicks.
//
//   Tweens::Fade(group, 1, 0.3f).SetEase(Ease::OutQuad).OnComplete([&] { ... });
//   Sequence s;  s.Append(Tweens::AnchorPos(rt, {0, 40}, 0.4f)).AppendInterval(0.2f)
//                 .AppendCallback([&] { ... }).Join(...);
//
// A tween starts in the frame after the one that made it, reading its start value then. Kill
// stops it where it stands: no jump to the end, no completion callback. A tween whose target
// (the component it writes) is destroyed dies with it, silently. Times are game seconds.
//
// Easing, with t in [0, 1]:  Linear t;  OutQuad 1 − (1 − t)²;  OutCubic 1 − (1 − t)³;
// OutBack 1 + (s + 1)(t − 1)³ + s(t − 1)² with overshoot s = 1.70158.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

enum class Ease { Linear, OutQuad, OutCubic, OutBack };
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : state_(std::move(s)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> fn);
    // Stops where it stands; nothing more is written and OnComplete is not called.
    void Kill();
    // Running or waiting to run (not killed, not finished, target alive).
    bool IsActive() const;
    float Duration() const;
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<detail::TweenState>& state() const { return state_; }

private:
    std::shared_ptr<detail::TweenState> state_;
};

// A timeline of tweens, pauses and calls, run as one tween.
class Sequence {
public:
    Sequence();
    // Starts after everything appended so far.
    Sequence& Append(Tween t);
    // Starts together with the last appended item.
    Sequence& Join(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& OnComplete(std::function<void()> fn);
    Sequence& SetTarget(const Object* target); // dies with it
    void Kill();
    bool IsActive() const;
    float Duration() const;
    Tween AsTween() const { return tween_; }

private:
    Tween tween_;
};

namespace Tweens {
// A float from `from` to `to`; setter receives every value. Dies with owner when given.
Tween Float(const Object* owner, float from, float to, float duration, std::function<void(float)> setter);
// 0 → 1 over duration through the ease; fn receives the eased value.
Tween Value(const Object* owner, float duration, std::function<void(float)> fn);

Tween AnchorPos(RectTransform* rt, Vector2 to, float duration);
Tween LocalPos(RectTransform* rt, Vector3 to, float duration);
Tween Scale(RectTransform* rt, Vector3 to, float duration);
Tween ColorTo(Graphic* g, Color to, float duration);
Tween Fade(Graphic* g, float alpha, float duration);
Tween Fade(CanvasGroup* group, float alpha, float duration);

// Scale-in: the scale goes from 0 to `to` (1 by default), OutBack unless eased otherwise.
Tween ScaleIn(RectTransform* rt, float duration, Vector3 to = {1, 1, 1});

// Scale impulse: scale(t) = rest + punch · (1 − t) · w(t), where w(t) = sin(π · vibrato · t),
// multiplied by elasticity on its negative half-waves (the swings back past rest). It starts and
// ends at the rest scale (the scale when the tween starts); vibrato counts the half-swings.
Tween PunchScale(RectTransform* rt, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Arc-shaped jump of the anchored position from where it is to `to`: with s = ease(t),
// p = lerp(start, to, s) + (0, height · 4u(1 − u)), u = frac(jumps · s) (u = 1 at the end), so
// each of `jumps` arcs peaks `height` above the straight line.
Tween Jump(RectTransform* rt, Vector2 to, float height, int jumps, float duration);

// Shake of the anchored position: `vibrato` equal segments; at the start of segment k a new
// offset is drawn, its direction the previous one turned by 180° ± a random angle up to
// `randomness` degrees (≥ 180: any direction; the first direction is always random), its size
// `strength` (per axis) × (1 − k / vibrato) when fadeOut, else `strength`. The offset moves
// linearly between draws, the last segment back to 0, and the start position is restored at the
// end. Random numbers come from Tweens::Random() unless a seed is given.
Tween Shake(RectTransform* rt, float duration, Vector2 strength, int vibrato = 10, float randomness = 90,
            bool fadeOut = true, uint32_t seed = 0);

void SetRandomSeed(uint32_t seed);
// Kills every tween whose target is obj.
void KillAll(const Object* target);
size_t ActiveCount();
// The frame loop calls this once per frame.
void Tick(float dt);
void Reset();
} // namespace Tweens

} // namespace engine
