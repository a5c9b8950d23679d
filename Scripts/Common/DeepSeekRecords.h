#pragma once
// The records of the LLM chat-completions exchange, and the verdict that level 3 reads out of a
// reply. Each field's name is its JSON key; the mapper writes them in this order.
#include "engine/core/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

struct DeepSeekMessage {
    std::string role;
    std::string content;

    DeepSeekMessage() = default;
    DeepSeekMessage(std::string role_, std::string content_)
        : role(std::move(role_)), content(std::move(content_)) {}
    TESS_FIELDS(DeepSeekMessage, role, content)
};

struct DeepSeekRequest {
    std::string model = "deepseek-chat";
    std::vector<DeepSeekMessage> messages;
    float temperature = 0.3f;
    int max_tokens = 2048;
    TESS_FIELDS(DeepSeekRequest, model, messages, temperature, max_tokens)
};

struct DeepSeekChoice {
    int index = 0;
    DeepSeekMessage message;
    std::string finish_reason;
    TESS_FIELDS(DeepSeekChoice, index, message, finish_reason)
};

struct DeepSeekUsage {
    int prompt_tokens = 0;
    int completion_tokens = 0;
    int total_tokens = 0;
    TESS_FIELDS(DeepSeekUsage, prompt_tokens, completion_tokens, total_tokens)
};

struct DeepSeekResponse {
    std::string id;
    std::string object;
    // Unix seconds. 64-bit: a 32-bit field would drop the value (to 0) from 2038 on.
    std::int64_t created = 0;
    std::string model;
    std::vector<DeepSeekChoice> choices;
    DeepSeekUsage usage;
    TESS_FIELDS(DeepSeekResponse, id, object, created, model, choices, usage)
};

struct DeepSeekEvalResult {
    bool passed = false;
    std::string feedback;
    int confidence = 0; // asked of the model, never read
    TESS_FIELDS(DeepSeekEvalResult, passed, feedback, confidence)
};
