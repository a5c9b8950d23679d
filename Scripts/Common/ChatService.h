#pragma once
// What the learning scenes need of the LLM chat client: one question with a system prompt,
// answered by a task, whether a request is running, and the clean-up of a reply's text. The
// client (DeepSeekChatManager) sits on the game manager's object; scenes reach it as
// GameManager::DeepSeek() and never include the client's own header.
#include "Common/DeepSeekRecords.h"

#include "engine/core/Component.h"
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

#include <string>
#include <string_view>

class ChatService : public engine::Component {
public:
    // Sends the system prompt (unless blank) and the user message. The reply text is
    // choices[0].message.content; the task never succeeds without a choice.
    virtual engine::Task<DeepSeekResponse> ChatAsync(std::string userMessage, std::string systemPrompt = {},
                                                     engine::CancellationToken token = {}) = 0;
    virtual bool IsBusy() const = 0;

    // The text of the first fenced code block (``` with an optional json tag in any letter case),
    // or the whole text, trimmed. Empty input comes back unchanged.
    static std::string CleanContent(std::string_view raw);
};
