#include "Common/FeedbackPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Modal.h"

using namespace engine;

TESS_COMPONENT(FeedbackPanel);
TESS_METHOD(FeedbackPanel, Hide);

void FeedbackPanel::Awake() {
    // The verdict is what the learner must answer next: nothing of the level may cover it or
    // take a tap meant for it (an open hint panel, a slot, a card).
    GameObject* panel = _panel.Get();
    (panel ? panel : &gameObject())->GetOrAddComponent<Modal>();
}

void FeedbackPanel::Start() {
    if (auto* button = _confirmButton.Get())
        button->onClick.AddListener(this, &FeedbackPanel::OnConfirmClick);
    // Starts hidden; the scene keeps the object active at load so that this first frame comes.
    gameObject().SetActive(false);
}

void FeedbackPanel::Show(const std::string& message, std::optional<Color> textColor) {
    GameObject* panel = _panel.Get();
    if (!panel) return;
    panel->SetActive(true);
    if (auto* button = _confirmButton.Get()) button->interactable = true;
    if (auto* indicator = _choiceIndicator.Get()) indicator->SetActive(false);
    if (auto* label = _feedbackText.Get()) {
        // Shown as written: a learner's transcript or a model's reply may hold text that looks
        // like a colour or bold tag.
        label->richText = false;
        label->SetText(message);
        label->color = textColor.value_or(Color{1, 0, 0, 1});
        layout_.Fit(*label, _confirmButton.Get());
    }
}

void FeedbackPanel::Hide() {
    if (auto* panel = _panel.Get()) panel->SetActive(false);
}

bool FeedbackPanel::IsActive() const {
    GameObject* panel = _panel.Get();
    return panel && panel->activeSelf();
}

void FeedbackPanel::OnConfirmClick() {
    StartCoroutine(ConfirmRoutine());
}

Routine FeedbackPanel::ConfirmRoutine() {
    if (auto* indicator = _choiceIndicator.Get()) indicator->SetActive(true);
    // Not pressable while the acknowledgement shows, so one confirmation raises OnConfirm once.
    if (auto* button = _confirmButton.Get()) button->interactable = false;
    co_await WaitForSeconds(_indicatorDelay);
    Hide();
    OnConfirm.Invoke();
}
