/*
 * Both methods put the given text into the bound label, replacing what it showed, and do nothing
 * when no label is bound.
 */
#include "Common/ChatBubble.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/PersistentCall.h"

TESS_COMPONENT(ChatBubble);
TESS_METHOD(ChatBubble, Setup);
TESS_METHOD(ChatBubble, ReplaceContent);

void ChatBubble::Setup(std::string text) {
    if (auto* label = _dialogueText.Get()) label->SetText(std::move(text));
}

void ChatBubble::ReplaceContent(std::string newContent) {
    if (auto* label = _dialogueText.Get()) label->SetText(std::move(newContent));
}
