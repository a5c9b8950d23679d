/*
 * Edits a single string from the frame's input while the field has focus. Update builds the new
 * value from Input's text and keys and passes it through SetText, which limits it, stores it,
 * refreshes the label and notifies. Focus arrives through OnSelect or ActivateInputField and
 * leaves through DeactivateInputField, which raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"

namespace engine {
TESS_COMPONENT(InputField);

void InputField::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
    _text = Limited(_text);
    Refresh();
}

std::string InputField::Limited(const std::string& value) const {
    if (characterLimit <= 0 || Text::Utf16Length(value) <= static_cast<size_t>(characterLimit)) return value;
    std::u16string u = Text::ToUtf16(value);
    size_t n = static_cast<size_t>(characterLimit);
    // Never cut a surrogate pair in half.
    if (n > 0 && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
    return Text::FromUtf16(std::u16string_view(u).substr(0, n));
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    _text = Limited(value);
    Refresh();
}

void InputField::SetText(const std::string& value) {
    std::string limited = Limited(value);
    // Compared after limiting, so typing into a full field raises no event.
    if (limited == _text) return;
    _text = limited;
    Refresh();
    onValueChanged.Invoke(_text);
}

void InputField::ActivateInputField() {
    if (!interactable || !CanvasGroup::Interactable(gameObject())) return;
    EventSystem::SetSelectedGameObject(&gameObject());
    focused_ = true;
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection is dropped, so a nested call through OnDeselect returns at the
    // guard above and onEndEdit is raised once.
    focused_ = false;
    Refresh();
    if (EventSystem::currentSelectedGameObject() == &gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(_text);
}

void InputField::OnSelect() {
    if (!interactable || !CanvasGroup::Interactable(gameObject())) return;
    focused_ = true;
    Refresh();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    if (focused_) DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    // Edits gather in a copy, so a frame with several keystrokes raises onValueChanged at most
    // once from here.
    std::string value = _text;
    if (!Input::TextInput().empty()) value += Input::TextInput();
    bool end = false;
    for (Key k : Input::Keys()) {
        if (k == Key::Backspace && !value.empty()) {
            // Goes through UTF-32 so that a whole code point is removed rather than one byte of a
            // multi-byte character.
            std::u32string u = Text::ToUtf32(value);
            u.pop_back();
            value = Text::FromUtf32(u);
        } else if (k == Key::Return || k == Key::Escape) {
            end = true;
        }
    }
    // Stored before the edit ends, so onEndEdit receives this frame's typing too.
    SetText(value);
    if (end) DeactivateInputField();
}

void InputField::Refresh() {
    if (Label* label = textComponent.Get()) {
        label->richText = false; // what the learner types is shown as typed, tags and all
        label->text = focused_ ? _text + "|" : _text;
    }
    if (Graphic* ph = placeholder.Get()) ph->SetEnabled(_text.empty() && !focused_);
}

} // namespace engine
