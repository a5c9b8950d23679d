#pragma once
// Level 1's check animation: an owl hops along the sentence slots from the first to the last,
// marks each slot right or wrong where it lands (bouncing on a right one, shaking on a wrong one),
// then disappears and hands the verdict to the builder. Its first jump starts and ends over slot
// 0: it hops in place before it moves on. With the defaults a right slot takes 0.4 + 0.2 + 0.2 +
// 0.15 = 0.95 s and a wrong one 0.4 + 0.2 + 0.35 + 0.15 = 1.1 s.
//
// A new check while the owl still hops ends the old sequence where it stands (no verdict for it)
// and starts again, so every check gives one verdict. With no slots or no owl template the
// verdict comes at once.
#include "Level1/VerifyAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"

#include <memory>
#include <optional>
#include <vector>

class OwlJumpAnimation : public VerifyAnimator {
public:
    void Play(bool isCorrect, std::vector<std::string> selected,
              std::vector<std::string> correctChars) override;
    void Stop() override;

    // The owl on screen, or nullptr between checks.
    engine::RectTransform* Owl() const { return owlRect_.Get(); }
    engine::Image* OwlImage() const { return owlImage_.Get(); }
    bool IsPlaying() const { return sequence_ && sequence_->IsActive(); }

    void OnDestroy() override;

private:
    void SpawnOwl();
    void DestroyOwl();
    engine::Vector2 OwlTargetPos(const class SentenceSlotUI& slot, float halfHeight) const;
    engine::Routine PlayFramesOnce(float totalDuration);

    engine::Ref<engine::Image> owlImage_;
    engine::Ref<engine::RectTransform> owlRect_;
    std::optional<engine::Sequence> sequence_;
    engine::Coroutine frames_;

    std::shared_ptr<engine::Prefab> _owlPrefab;
    float _jumpHeight = 60;
    float _jumpDuration = 0.4f;
    float _landDelay = 0.2f;
    float _correctBounceScale = 0.2f;
    float _bounceDuration = 0.2f;
    float _incorrectShakeDuration = 0.35f;
    float _incorrectShakeStrength = 8;
    float _landInterval = 0.15f;
    std::vector<std::shared_ptr<engine::Sprite>> _jumpFrames;

    TESS_FIELDS(OwlJumpAnimation, _owlPrefab, _jumpHeight, _jumpDuration, _landDelay, _correctBounceScale,
                _bounceDuration, _incorrectShakeDuration, _incorrectShakeStrength, _landInterval, _jumpFrames)
};
