// Reading a 2 KB chat-completions reply into DeepSeekResponse with the JSON record mapper, as the
// chat client does for every answer.
#include "Scripts/Common/DeepSeekRecords.h"
#include "engine/core/Json.h"

#include <benchmark/benchmark.h>

namespace {

std::string TwoKilobyteReply() {
    // The doubled escapes leave a backslash before each n and quote, as JSON text nested inside a
    // JSON string needs; parsing the reply turns them back into newlines and plain quotes.
    std::string content = "```json\\n{\\\"passed\\\": true, \\\"feedback\\\": \\\"";
    // Counts bytes, not characters, and adds whole sentences, so the text may pass 1700 but no
    // UTF-8 character is cut.
    while (content.size() < 1700)
        content += "Good sentence! 描述得很准确，语法正确。";
    content += "\\\", \\\"confidence\\\": 92}\\n```";
    return R"({"id":"chatcmpl-0b1c2d3e","object":"chat.completion","created":1735689600,"model":"deepseek-chat",)"
           R"("choices":[{"index":0,"message":{"role":"assistant","content":")" +
           content +
           R"("},"logprobs":null,"finish_reason":"stop"}],)"
           R"("usage":{"prompt_tokens":312,"completion_tokens":96,"total_tokens":408},"system_fingerprint":"fp_x"})";
}

void BM_ParseChatReply(benchmark::State& state) {
    const std::string reply = TwoKilobyteReply();
    for (auto _ : state) {
        // The record is built and destroyed inside the loop, so its allocations are part of the
        // measured time; building the reply is not.
        DeepSeekResponse r = engine::JsonUtility::FromJson<DeepSeekResponse>(reply);
        benchmark::DoNotOptimize(r.choices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseChatReply);

} // namespace
