/*
 * Plays a check as one tween sequence, built in advance, and hands the verdict to the builder when
 * it ends. Play clears any earlier run, spawns an owl under this object, works out the landing
 * points and queues jump, mark and reaction slot by slot. The sprite frames run beside the
 * sequence in their own coroutine. Sequence, coroutine and owl are the state of one run, and Stop
 * clears them together.
 */
#include "Level1/OwlJumpAnimation.h"

#include "Common/SentenceSlotUI.h"
#include "Level1/SentenceBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TESS_COMPONENT(OwlJumpAnimation);

void OwlJumpAnimation::Play(bool isCorrect, std::vector<std::string> selected,
                            std::vector<std::string> correctChars) {
    // A check still running ends here, without its verdict: one check, one verdict.
    Stop();
    SentenceBuilder* builder = sentenceBuilder_.Get();
    if (!builder) return;
    std::vector<SentenceSlotUI*> slots = builder->Slots();
    if (slots.empty() || !_owlPrefab) {
        Log::Warning(std::string("[OwlJumpAnimation] ") + (slots.empty() ? "no slots" : "no owl template") +
                     ": the verdict comes at once");
        builder->CompleteVerify(isCorrect);
        return;
    }
    SpawnOwl();
    RectTransform* owl = owlRect_.Get();
    if (!owl) {
        builder->CompleteVerify(isCorrect);
        return;
    }
    // Half the owl's height with its scale applied: 120 high at scale 0.5 gives 30.
    const float halfHeight = owl->Size().y * owl->localScale.y * 0.5f;
    owl->anchoredPosition = OwlTargetPos(*slots[0], halfHeight);

    Sequence seq;
    seq.SetTarget(this);
    for (size_t i = 0; i < slots.size(); ++i) {
        // The marking callback runs later, when the builder may have destroyed the slot, so it
        // holds a Ref and looks again.
        Ref<SentenceSlotUI> slot(slots[i]);
        // Judged position by position, and a missing entry counts as wrong: for A, C against A, B,
        // C over three slots, slot 0 is right, slot 1 is wrong, and slot 2 is wrong because
        // nothing was selected for it.
        const bool right = i < selected.size() && i < correctChars.size() && selected[i] == correctChars[i];
        seq.AppendCallback([this] {
            // The previous slot's frames are stopped first, so that two runs do not write to the
            // same image.
            frames_.Stop();
            frames_ = StartCoroutine(PlayFramesOnce(_jumpDuration));
        });
        // The target is computed now, while the sequence is built, so a slot that moves during the
        // run is not followed.
        seq.Append(Tweens::Jump(owl, OwlTargetPos(*slots[i], halfHeight), _jumpHeight, 1, _jumpDuration)
                       .SetEase(Ease::OutQuad));
        seq.AppendInterval(_landDelay);
        seq.AppendCallback([slot, right] {
            if (SentenceSlotUI* s = slot.Get()) right ? s->SetCorrect() : s->SetIncorrect();
        });
        if (right) {
            const float p = _correctBounceScale;
            seq.Append(Tweens::PunchScale(owl, {p, p, p}, _bounceDuration, 10, 1));
        } else {
            const float s = _incorrectShakeStrength;
            seq.Append(Tweens::Shake(owl, _incorrectShakeDuration, {s, s}, 20, 90, true));
        }
        seq.AppendInterval(_landInterval);
    }
    seq.OnComplete([this, isCorrect] {
        // Owl and sequence are cleared before the verdict, so IsPlaying() is already false for
        // whatever CompleteVerify sets off.
        DestroyOwl();
        sequence_.reset();
        if (SentenceBuilder* b = sentenceBuilder_.Get()) b->CompleteVerify(isCorrect);
    });
    sequence_ = seq;
}

void OwlJumpAnimation::Stop() {
    // Killed before the owl is destroyed, because its tweens act on that owl.
    if (sequence_) sequence_->Kill();
    sequence_.reset();
    frames_.Stop();
    DestroyOwl();
}

void OwlJumpAnimation::SpawnOwl() {
    DestroyOwl();
    GameObject* go = Instantiate(*_owlPrefab, &gameObject());
    go->SetActive(true);
    owlRect_.Reset(go->GetComponent<RectTransform>());
    owlImage_.Reset(go->GetComponent<Image>());
    if (!owlRect_) Log::Error("[OwlJumpAnimation] the owl template is not a UI element");
}

void OwlJumpAnimation::DestroyOwl() {
    // Both references lead to the same object, so one Destroy is enough; the image serves only
    // when the template has no RectTransform.
    if (RectTransform* rt = owlRect_.Get())
        GameObject::Destroy(&rt->gameObject());
    else if (Image* img = owlImage_.Get())
        GameObject::Destroy(&img->gameObject());
    owlRect_.Reset();
    owlImage_.Reset();
}

Vector2 OwlJumpAnimation::OwlTargetPos(const SentenceSlotUI& slot, float halfHeight) const {
    auto* self = GetComponent<RectTransform>();
    auto* slotRect = slot.gameObject().GetComponent<RectTransform>();
    RectTransform* owl = owlRect_.Get();
    if (!self || !slotRect || !owl) return {0, 0};
    auto corners = slotRect->WorldCorners();
    Vector3 topMid = (corners[1] + corners[2]) * 0.5f;
    // World points are screen points on the overlay canvases the level uses.
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*self, topMid.xy(), nullptr, local);
    local.y += halfHeight;
    // The point is in the builder's local space; the owl's anchored position is measured from its
    // anchors, which need not sit at the builder's pivot.
    Vector2 anchorOffset = owl->localPosition().xy() - owl->anchoredPosition;
    // For example, localPosition (0, -50) with anchoredPosition (0, 100) gives an offset of (0,
    // -150), so a local point (40, 110) becomes the anchored position (40, 260).
    return local - anchorOffset;
}

Routine OwlJumpAnimation::PlayFramesOnce(float totalDuration) {
    // Also keeps the division below from having a zero count. Four frames over 0.4 s show for 0.1
    // s each, and the last one stays until the next jump.
    if (_jumpFrames.empty()) co_return;
    const float each = totalDuration / static_cast<float>(_jumpFrames.size());
    for (const auto& frame : _jumpFrames) {
        if (Image* img = owlImage_.Get()) img->sprite = frame;
        co_await WaitForSeconds(each);
    }
}

void OwlJumpAnimation::OnDestroy() {
    // The sequence's callbacks capture this component, so it must not outlive it.
    if (sequence_) sequence_->Kill();
    VerifyAnimator::OnDestroy();
}
