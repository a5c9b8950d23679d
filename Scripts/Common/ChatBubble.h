#pragma once
// A text holder for a speech bubble; nothing in the game calls it, but scene data may bind its
// two methods to controls.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Label.h"

#include <string>

class ChatBubble : public engine::Component {
public:
    void Setup(std::string text);
    void ReplaceContent(std::string newContent);

private:
    engine::Ref<engine::Label> _dialogueText;

    TESS_FIELDS(ChatBubble, _dialogueText)
};
