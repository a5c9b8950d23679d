// Any text as the LLM service's chat reply, read by the record mapper, and each choice's content
// read as the verdict that level code asks for.
#include "Scripts/Common/DeepSeekChatManager.h"
#include "Scripts/Common/DeepSeekRecords.h"
#include "engine/core/Json.h"

#include <cstddef>
#include <cstdint>

using engine::JsonError;
namespace JsonUtility = engine::JsonUtility;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    DeepSeekResponse reply;
    try {
        reply = JsonUtility::FromJson<DeepSeekResponse>(text);
    } catch (const JsonError&) {
        return 0;
    }
    // What the mapper writes it reads back unchanged: one pass makes every text valid UTF-8.
    const std::string written = JsonUtility::ToJson(reply);
    try {
        if (JsonUtility::ToJson(JsonUtility::FromJson<DeepSeekResponse>(written)) != written)
            __builtin_trap();
    } catch (const JsonError&) {
        __builtin_trap();
    }
    for (const DeepSeekChoice& choice : reply.choices) {
        const std::string verdict = DeepSeekChatManager::CleanContent(choice.message.content);
        if (verdict.size() > choice.message.content.size()) __builtin_trap(); // cleaning only cuts
        try {
            (void)JsonUtility::FromJson<DeepSeekEvalResult>(verdict);
        } catch (const JsonError&) {
        }
    }
    return 0;
}
