#include "Common/InfoPanel.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Modal.h"
#include "engine/ui/PersistentCall.h"

#include <algorithm>
#include <utility>

using namespace engine;

TESS_COMPONENT(InfoPanel);
TESS_METHOD(InfoPanel, Hide);
TESS_METHOD(InfoPanel, OnConfirmClick);

void InfoPanel::Awake() {
    // A popup asks for an answer: modal, its backdrop fading with it.
    gameObject().GetOrAddComponent<Modal>();
    if (auto* button = _confirmButton.Get()) button->onClick.AddListener(this, &InfoPanel::OnConfirmClick);
    // The popup starts hidden. A popup that was inactive in the scene wakes up inside Show's
    // activation; hiding it there would swallow that Show.
    if (!opening_) gameObject().SetActive(false);
}

void InfoPanel::Show(const std::string& title, const std::string& body) {
    Open(title, body, nullptr);
}

void InfoPanel::ShowConfirm(const std::string& title, const std::string& body,
                            std::function<void()> onConfirm) {
    Open(title, body, std::move(onConfirm));
}

void InfoPanel::Open(const std::string& title, const std::string& body, std::function<void()> onConfirm) {
    // A Show during a fade-out keeps the popup open: the fade-out stops here instead of hiding
    // the popup under the new texts. An action already confirmed was the learner's choice, so it
    // still runs, now, rather than being lost.
    StopFade();
    std::function<void()> confirmed = std::exchange(confirmedAction_, nullptr);
    if (confirmed) confirmed();

    confirmCallback_ = std::move(onConfirm);
    if (auto* t = _titleText.Get()) t->SetText(title);
    if (auto* b = _bodyText.Get()) b->SetText(body);
    opening_ = true;
    gameObject().SetActive(true);
    opening_ = false;
    if (!_canvasGroup) return; // no group opacity: a plain show
    Coroutine fade = StartCoroutine(FadeIn());
    if (!fade) SetAlpha(1); // inside an inactive parent nothing runs: show it whole
    if (fade.IsRunning()) fade_ = fade;
}

void InfoPanel::Hide() {
    confirmCallback_ = nullptr;
    Close();
}

void InfoPanel::OnConfirmClick() {
    std::function<void()> taken = std::exchange(confirmCallback_, nullptr);
    if (taken) confirmedAction_ = std::move(taken);
    Close();
}

void InfoPanel::Close() {
    // Already closing: the fade-out keeps its schedule, so a second press (or a Hide) neither
    // restarts it nor postpones the confirmed action past the end of the first one.
    if (fadingOut_ && fade_.IsRunning()) return;
    StopFade();
    Coroutine fade;
    if (_canvasGroup && gameObject().activeInHierarchy()) {
        fadingOut_ = true;
        fade = StartCoroutine(FadeOut());
    }
    // No group opacity (or nothing can run): a plain hide. A fade that ended at once (a duration
    // of 0) has hidden the popup already, and its action may have opened it again.
    if (!fade)
        FinishClose();
    else if (fade.IsRunning())
        fade_ = fade;
}

void InfoPanel::FinishClose() {
    gameObject().SetActive(false);
    std::function<void()> action = std::exchange(confirmedAction_, nullptr);
    if (action) action();
}

void InfoPanel::StopFade() {
    fade_.Stop();
    fade_ = {};
    fadingOut_ = false;
}

// The group is looked up at each step: a group destroyed mid-fade ends the fade, not the game.
Routine InfoPanel::FadeIn() {
    SetAlpha(0);
    float elapsed = 0;
    while (elapsed < _fadeInDuration) {
        elapsed += Time::deltaTime();
        SetAlpha(std::clamp(elapsed / _fadeInDuration, 0.0f, 1.0f));
        co_await NextFrame();
    }
    SetAlpha(1);
    fade_ = {};
}

Routine InfoPanel::FadeOut() {
    const float start = _canvasGroup ? _canvasGroup->alpha : 1.0f;
    float elapsed = 0;
    while (elapsed < _fadeOutDuration) {
        elapsed += Time::deltaTime();
        float t = std::clamp(elapsed / _fadeOutDuration, 0.0f, 1.0f);
        SetAlpha(start * (1 - t));
        co_await NextFrame();
    }
    SetAlpha(0);
    fade_ = {};
    fadingOut_ = false;
    FinishClose();
}

void InfoPanel::SetAlpha(float alpha) {
    if (auto* group = _canvasGroup.Get()) group->alpha = alpha;
}
