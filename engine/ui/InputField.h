#pragma once
// InputField: one line of text typed by the learner. A press on it takes the keyboard focus
// (a press elsewhere drops it); typed text goes in at the end, Backspace removes the last
// character, Return ends the edit. Its label shows the text with a caret while focused; the
// placeholder shows while the text is empty. characterLimit counts UTF-16 code units (0: none).
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"

#include <string>

namespace engine {

class InputField : public Component, public SelectHandler, public PointerClickHandler {
public:
    Ref<Label> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    void SetText(const std::string& value); // raises onValueChanged when it changes
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(const PointerEventData&) override {}

private:
    std::string _text; // editor-set initial text

    TESS_FIELDS(InputField, textComponent, placeholder, characterLimit, interactable, _text)

private:
    void Refresh();
    std::string Limited(const std::string& value) const;
    bool focused_ = false;
};

} // namespace engine
