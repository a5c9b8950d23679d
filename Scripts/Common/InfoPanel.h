#pragma once
// A popup with a title, a body text and a confirm button. It fades in when shown and fades out
// before it hides; opened with a confirm action, the action runs once the fade-out that the
// confirm button starts has ended and the popup is hidden. Further presses or a Hide during that
// fade-out change nothing: it still ends on time, and the action runs once. Its operations can be bound to
// buttons in the scene data ("InfoPanel.Hide", "InfoPanel.OnConfirmClick").
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class InfoPanel : public engine::Component {
public:
    void Show(const std::string& title, const std::string& body);
    void ShowConfirm(const std::string& title, const std::string& body, std::function<void()> onConfirm);
    void Hide();
    void OnConfirmClick();

    void Awake() override;

private:
    void Open(const std::string& title, const std::string& body, std::function<void()> onConfirm);
    // Starts the fade-out; at its end the popup hides and the confirmed action (if any) runs.
    void Close();
    void FinishClose();
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    void StopFade();
    void SetAlpha(float alpha);

    std::function<void()> confirmCallback_;
    // The action of a confirm whose fade-out is still running: it survives a second confirm or a
    // Hide during that fade-out, and runs exactly once, when that first fade-out ends.
    std::function<void()> confirmedAction_;
    engine::Coroutine fade_;
    bool fadingOut_ = false; // fade_ is the fade-out: a further close leaves it running
    bool opening_ = false;   // Show is activating the object: its first Awake must not hide it again

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Label> _titleText;
    engine::Ref<engine::Label> _bodyText;
    engine::Ref<engine::Button> _confirmButton;
    float _fadeInDuration = 0.3f;
    float _fadeOutDuration = 0.2f;

    TESS_FIELDS(InfoPanel, _canvasGroup, _titleText, _bodyText, _confirmButton, _fadeInDuration,
                _fadeOutDuration)
};
