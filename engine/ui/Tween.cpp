// Tween engine: single tweens, sequences, and the ready-made tweens of Tween.h.
#include "engine/ui/Tween.h"

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

// Moves values over time. The builders fill a shared TweenState through make(), which puts it in
// the active() list; Tween and Sequence are handles onto such states. Tick adds dt to a state's
// elapsed time and calls seek, which runs onStart once, then apply with the eased value, then
// onComplete at the end. A sequence is a state with items: seek hands its local time to
// runTimeline, which seeks the children in turn. Live() is checked around these steps, because
// callbacks may kill a tween or destroy its target; dead states leave the list at the end of Tick.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    float u = 1 - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return 1 - u * u;
    case Ease::OutCubic:
        return 1 - u * u * u;
    // At t = 0.5, v is -0.5 and the result is 1 - 0.338 + 0.425 = 1.088, so setters must cope with
    // values above 1 before it settles at 1.
    case Ease::OutBack: {
        const float s = 1.70158f;
        float v = t - 1;
        return 1 + (s + 1) * v * v * v + s * v * v;
    }
    }
    return t;
}

namespace detail {
struct TweenState {
    // hasTarget separates a tween made without a target, which runs on, from one whose target is
    // gone, which stops. targetPtr serves only for the comparison in KillAll and is not
    // dereferenced.
    std::weak_ptr<Life> target;
    bool hasTarget = false;
    const Object* targetPtr = nullptr;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    std::function<void()> onStart;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    bool killed = false, started = false, finished = false, nested = false;
    long createdFrame = 0;
    struct Item {
        float start;
        std::shared_ptr<TweenState> tween;
        std::function<void()> call;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Item> items;
    // Where the last appended item starts. Join reuses it and leaves it unchanged, so several
    // joins in a row share one start.
    float lastStart = 0;

    bool TargetAlive() const {
        if (!hasTarget) return true;
        auto life = target.lock();
        return life && life->alive;
    }
    bool Live() const { return !killed && !finished && TargetAlive(); }
    // Leaves out the tween's own delay but counts that of children: a child at 0.4 with delay 0.1
    // and duration 0.3 ends at 0.8. The latest end wins, since a joined child may outlast its
    // neighbours.
    float TotalDuration() const {
        if (!isSequence) return duration;
        float end = 0;
        for (auto& i : items)
            end = std::max(end, i.start + (i.tween ? i.tween->TotalDuration() + i.tween->delay : 0));
        return end;
    }
};
} // namespace detail

namespace {
using detail::TweenState;

std::vector<std::shared_ptr<TweenState>>& active() {
    static std::vector<std::shared_ptr<TweenState>> a;
    return a;
}
std::mt19937& rng() {
    static std::mt19937 r(12345u);
    return r;
}

// The state is listed at once, so a tween runs without a start call. createdFrame lets Tick hold
// it back until a later frame.
std::shared_ptr<TweenState> make(const Object* target, float duration) {
    auto s = std::make_shared<TweenState>();
    if (target) {
        s->hasTarget = true;
        s->target = target->LifeHandle();
        s->targetPtr = target;
    }
    s->duration = duration;
    s->createdFrame = Time::frameCount();
    active().push_back(s);
    return s;
}

void seek(TweenState& s, float local);

// Visits the items in the order they were added. A long frame that passes several starts catches
// them all up in one call, in that order.
void runTimeline(TweenState& seq, float t) {
    for (auto& item : seq.items) {
        if (t < item.start) continue;
        if (item.call) {
            if (!item.fired) {
                item.fired = true;
                item.call();
                if (!seq.Live()) return; // the callback killed the sequence (or its target)
            }
            continue;
        }
        TweenState& child = *item.tween;
        // A finished or killed child is skipped, but its time slot stays, so later items keep
        // their starts. With t = 1, start 0.4 and delay 0.1 the child is put at 0.5 s.
        if (!child.Live()) continue;
        seek(child, t - item.start - child.delay);
        if (!seq.Live()) return;
    }
}

// Puts a tween at `local` seconds past its start (after its delay).
void seek(TweenState& s, float local) {
    // Still inside the delay. onStart has not run yet, so the start value is read after the delay
    // rather than before it.
    if (local < 0) return;
    if (!s.started) {
        s.started = true;
        if (s.onStart) s.onStart();
    }
    // A zero duration goes straight to 1. A frame that overshoots is clamped by Evaluate, so the
    // last write lands on the end value.
    float dur = s.TotalDuration();
    if (s.isSequence)
        runTimeline(s, local);
    else if (s.apply)
        s.apply(Evaluate(s.ease, dur > 0 ? local / dur : 1));
    // apply or a timeline callback may have killed the tween or its target; completion must then
    // stay silent.
    if (!s.Live()) return;
    if (local >= dur) {
        // Set before the callback, so that onComplete already sees this tween as inactive.
        s.finished = true;
        if (s.onComplete) s.onComplete();
    }
}

// These overloads let FromCurrent call one name for each value type it is used with.
float lerp(float a, float b, float t) {
    return Lerp(a, b, t);
}
Color lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
Vector2 lerp(Vector2 a, Vector2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
} // namespace

// ---- Tween ----

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float s) {
    if (state_) state_->delay = std::max(0.0f, s);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}
void Tween::Kill() {
    if (state_) state_->killed = true;
}
bool Tween::IsActive() const {
    return state_ && state_->Live();
}
float Tween::Duration() const {
    return state_ ? state_->TotalDuration() : 0;
}

// ---- Sequence ----

Sequence::Sequence() : tween_(make(nullptr, 0)) {
    tween_.state()->isSequence = true;
}

Sequence& Sequence::Append(Tween t) {
    auto& s = *tween_.state();
    if (!t.state()) return *this;
    // From here only the timeline drives the child; without the flag Tick would advance it by its
    // own clock as well.
    t.state()->nested = true;
    // Taken before the push: after a 0.4 s tween and a 0.2 s interval the next item starts at 0.6.
    float start = s.TotalDuration();
    s.items.push_back({start, t.state(), nullptr});
    s.lastStart = start;
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    auto& s = *tween_.state();
    if (!t.state()) return *this;
    t.state()->nested = true;
    s.items.push_back({s.lastStart, t.state(), nullptr});
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto& s = *tween_.state();
    // Built without make(), since a pause has nothing to apply and needs no place in active(); it
    // only lengthens the timeline.
    auto pause = std::make_shared<TweenState>();
    pause->duration = std::max(0.0f, seconds);
    pause->nested = true;
    s.lastStart = s.TotalDuration();
    s.items.push_back({s.lastStart, pause, nullptr});
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto& s = *tween_.state();
    s.lastStart = s.TotalDuration();
    s.items.push_back({s.lastStart, nullptr, std::move(fn)});
    return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> fn) {
    tween_.OnComplete(std::move(fn));
    return *this;
}
Sequence& Sequence::SetTarget(const Object* target) {
    auto& s = *tween_.state();
    s.hasTarget = target != nullptr;
    s.target = target ? target->LifeHandle() : std::weak_ptr<detail::Life>();
    s.targetPtr = target;
    return *this;
}
void Sequence::Kill() {
    tween_.Kill();
    for (auto& i : tween_.state()->items)
        if (i.tween) i.tween->killed = true;
}
bool Sequence::IsActive() const {
    return tween_.IsActive();
}
float Sequence::Duration() const {
    return tween_.Duration();
}

// ---- ready-made tweens ----

namespace Tweens {

Tween Float(const Object* owner, float from, float to, float duration, std::function<void(float)> setter) {
    auto s = make(owner, duration);
    s->apply = [from, to, setter = std::move(setter)](float e) { setter(Lerp(from, to, e)); };
    return Tween(s);
}

Tween Value(const Object* owner, float duration, std::function<void(float)> fn) {
    auto s = make(owner, duration);
    s->apply = std::move(fn);
    return Tween(s);
}

// A tween from wherever the value stands when the tween starts to `to`: get reads it, set writes
// the interpolated value.
template <class T, class Get, class Set>
Tween FromCurrent(const Object* owner, T to, float duration, Get get, Set set) {
    auto s = make(owner, duration);
    // Shared by both closures: onStart fills it on the first step and apply reads it on each step
    // after that.
    auto start = std::make_shared<T>();
    s->onStart = [get, start] { *start = get(); };
    s->apply = [set, start, to](float e) { set(lerp(*start, to, e)); };
    return Tween(s);
}

Tween AnchorPos(RectTransform* rt, Vector2 to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->anchoredPosition; },
        [rt](Vector2 v) { rt->anchoredPosition = v; });
}

Tween LocalPos(RectTransform* rt, Vector3 to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->localPosition(); }, [rt](Vector3 v) { rt->SetLocalPosition(v); });
}

Tween Scale(RectTransform* rt, Vector3 to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->localScale; }, [rt](Vector3 v) { rt->localScale = v; });
}

Tween ColorTo(Graphic* g, Color to, float duration) {
    return FromCurrent(
        g, to, duration, [g] { return g->color; }, [g](Color c) { g->color = c; });
}

Tween Fade(Graphic* g, float alpha, float duration) {
    return FromCurrent(
        g, alpha, duration, [g] { return g->color.a; }, [g](float a) { g->color.a = a; });
}

Tween Fade(CanvasGroup* group, float alpha, float duration) {
    return FromCurrent(
        group, alpha, duration, [group] { return group->alpha; }, [group](float a) { group->alpha = a; });
}

Tween ScaleIn(RectTransform* rt, float duration, Vector3 to) {
    auto s = make(rt, duration);
    s->ease = Ease::OutBack;
    // Hidden at once, so it never shows at full size in the frame before the tween starts.
    rt->localScale = {0, 0, 0};
    // Repeated because the scale may have been written between creation and the first step.
    s->onStart = [rt] { rt->localScale = {0, 0, 0}; };
    s->apply = [rt, to](float e) { rt->localScale = to * e; };
    return Tween(s);
}

Tween PunchScale(RectTransform* rt, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto s = make(rt, duration);
    auto rest = std::make_shared<Vector3>();
    s->onStart = [rt, rest] { *rest = rt->localScale; };
    s->apply = [rt, rest, punch, vibrato, elasticity](float t) {
        // With vibrato 10, t = 0.05 gives w = 1 and k = 0.95; t = 0.15 gives w = -1 and k = -0.85
        // times elasticity.
        float w = std::sin(3.14159265358979f * static_cast<float>(vibrato) * t);
        if (w < 0) w *= elasticity;
        float k = (1 - t) * w;
        rt->localScale = t >= 1 ? *rest : *rest + punch * k;
    };
    return Tween(s);
}

Tween Jump(RectTransform* rt, Vector2 to, float height, int jumps, float duration) {
    auto s = make(rt, duration);
    auto start = std::make_shared<Vector2>();
    jumps = std::max(1, jumps);
    s->onStart = [rt, start] { *start = rt->anchoredPosition; };
    s->apply = [rt, start, to, height, jumps](float e) {
        // With 2 jumps, e = 0.25 gives n = 0.5 and u = 0.5, the full height; e = 0.5 gives u = 0,
        // back on the straight line.
        float n = static_cast<float>(jumps) * e;
        float u = e >= 1 ? 1 : n - std::floor(n);
        Vector2 p = lerp(*start, to, e);
        rt->anchoredPosition = {p.x, p.y + height * 4 * u * (1 - u)};
    };
    return Tween(s);
}

Tween Shake(RectTransform* rt, float duration, Vector2 strength, int vibrato, float randomness, bool fadeOut,
            uint32_t seed) {
    auto s = make(rt, duration);
    vibrato = std::max(1, vibrato);
    struct ShakeData {
        Vector2 start;
        std::vector<Vector2> points; // offsets at the segment boundaries, 0 first and last
    };
    auto data = std::make_shared<ShakeData>();
    // A seed of 0 means one is drawn from the shared generator, here at creation, so the order in
    // which shakes are made decides their seeds.
    uint32_t useSeed = seed ? seed : rng()();
    s->onStart = [rt, data, strength, vibrato, randomness, fadeOut, useSeed] {
        data->start = rt->anchoredPosition;
        std::mt19937 r(useSeed);
        std::uniform_real_distribution<float> unit(0, 1);
        const float PI = 3.14159265358979f;
        // The list ends up with vibrato + 1 points: zero, vibrato - 1 offsets, zero. apply relies
        // on this when it reads point k + 1.
        data->points.assign(1, {0, 0});
        float angle = unit(r) * 360;
        for (int k = 0; k < vibrato - 1; ++k) {
            if (k > 0)
                angle = randomness >= 180 ? unit(r) * 360 : angle + 180 + (unit(r) * 2 - 1) * randomness;
            // With vibrato 10, k = 3 gives 0.7 of the strength.
            float size = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(vibrato) : 1;
            float rad = angle * PI / 180;
            data->points.push_back({std::cos(rad) * strength.x * size, std::sin(rad) * strength.y * size});
        }
        data->points.push_back({0, 0});
    };
    s->apply = [rt, data, vibrato](float t) {
        if (t >= 1) {
            rt->anchoredPosition = data->start;
            return;
        }
        float pos = t * static_cast<float>(vibrato);
        // Rounding can bring pos up to vibrato when t is just below 1; the cap keeps k + 1 inside
        // the list. With vibrato 10, t = 0.37 gives segment 3 and f = 0.7.
        int k = std::min(static_cast<int>(pos), vibrato - 1);
        float f = pos - static_cast<float>(k);
        Vector2 a = data->points[static_cast<size_t>(k)], b = data->points[static_cast<size_t>(k + 1)];
        rt->anchoredPosition = data->start + lerp(a, b, f);
    };
    return Tween(s);
}

void SetRandomSeed(uint32_t seed) {
    rng().seed(seed);
}

void KillAll(const Object* target) {
    for (auto& s : active())
        if (s->targetPtr == target) s->killed = true;
}

// A sequence counts as one, whatever it contains.
size_t ActiveCount() {
    size_t n = 0;
    for (auto& s : active())
        if (!s->nested && s->Live()) ++n;
    return n;
}

void Tick(float dt) {
    // Callbacks may create tweens, which grows active(), or call Reset, which clears it. The copy
    // keeps the loop valid and the states alive.
    auto snapshot = active();
    long frame = Time::frameCount();
    for (auto& s : snapshot) {
        if (s->nested || !s->Live()) continue;
        if (s->createdFrame == frame) continue; // starts next frame
        s->elapsed += dt;
        seek(*s, s->elapsed - s->delay);
    }
    // Works on the real list, so tweens made during the loop are kept. Nested ones can go because
    // their sequence's items hold them.
    auto& a = active();
    a.erase(std::remove_if(a.begin(), a.end(), [](const auto& s) { return s->nested || !s->Live(); }),
            a.end());
}

void Reset() {
    for (auto& s : active())
        s->killed = true;
    active().clear();
    // Back to the initial seed, so that unseeded shakes repeat after a reset.
    rng().seed(12345u);
}

} // namespace Tweens
namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("ui.tweens", &Tweens::Reset);
}

} // namespace engine
