#pragma once
// A message with a confirm button: the sentence builders show their verdicts here and go on when
// the learner confirms. One confirmation raises OnConfirm once, after the panel has hidden. The
// card holding the message grows with it (FeedbackLayout), so any verdict fits above the button.
// While it shows it is modal: above the rest of the level, over the dimmed screen, taking every tap.
#include "Common/FeedbackLayout.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <optional>
#include <string>

class FeedbackPanel : public engine::Component {
public:
    // Raised once per confirmation, after the panel is hidden.
    engine::Event<> OnConfirm;

    // Shows the panel with the message, in textColor or red when none is given; the confirm
    // button becomes pressable again and the indicator hides.
    void Show(const std::string& message, std::optional<engine::Color> textColor = std::nullopt);
    void Hide();
    bool IsActive() const;
    engine::Label* FeedbackText() const { return _feedbackText.Get(); }
    engine::Button* ConfirmButton() const { return _confirmButton.Get(); }

    void Awake() override;
    void Start() override;

private:
    void OnConfirmClick();
    engine::Routine ConfirmRoutine();

    engine::Ref<engine::GameObject> _panel; // the scene sets it to the object carrying this panel
    engine::Ref<engine::Label> _feedbackText;
    engine::Ref<engine::Button> _confirmButton;
    engine::Ref<engine::GameObject> _choiceIndicator;
    float _indicatorDelay = 0.5f;
    FeedbackLayout layout_;

    TESS_FIELDS(FeedbackPanel, _panel, _feedbackText, _confirmButton, _choiceIndicator, _indicatorDelay)
};
