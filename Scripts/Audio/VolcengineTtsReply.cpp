// The reply half of VolcengineTtsManager: the server-sent events read with plain string searches.
// No coroutines here, so the fuzzer can instrument it (clang 14 cannot instrument coroutines).
#include "Audio/VolcengineTtsManager.h"

#include "engine/util/Base64.h"

#include <charconv>

namespace {
// Server-sent-event lines are ASCII-framed: "\r\n" and "\n" end a line, spaces pad fields.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view WHITE = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(WHITE);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(WHITE);
    return s.substr(a, b - a + 1);
}

constexpr std::string_view NOT_ENABLED =
    "火山语音合成服务未开通，请前往控制台开通「豆包语音合成大模型」后重试";
constexpr std::string_view NO_AUDIO = "语音合成未返回音频数据";
} // namespace

int VolcengineTtsManager::ExtractIntField(std::string_view json, std::string_view fieldName) {
    std::string key = "\"" + std::string(fieldName) + "\":";
    size_t at = json.find(key);
    if (at == std::string_view::npos) return 0;
    size_t i = at + key.size();
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t'))
        ++i;
    size_t start = i;
    while (i < json.size() && ((json[i] >= '0' && json[i] <= '9') || json[i] == '-'))
        ++i;
    if (i == start) return 0;
    int value = 0;
    auto [end, ec] = std::from_chars(json.data() + start, json.data() + i, value);
    // The whole run must be one number: "--5", "5-5" or out of range read as 0.
    if (ec != std::errc() || end != json.data() + i) return 0;
    return value;
}

namespace {
// The raw text between the quotes after "name":", before any unescaping.
std::optional<std::string_view> RawStringField(std::string_view json, std::string_view fieldName) {
    std::string key;
    key.reserve(fieldName.size() + 4);
    key += '"';
    key += fieldName;
    key += "\":\"";
    size_t at = json.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    size_t start = at + key.size();
    size_t end = json.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return json.substr(start, end - start);
}
} // namespace

std::optional<std::string> VolcengineTtsManager::ExtractStringField(std::string_view json,
                                                                    std::string_view fieldName) {
    auto raw = RawStringField(json, fieldName);
    if (!raw) return std::nullopt;
    std::string value;
    value.reserve(raw->size());
    for (size_t i = 0; i < raw->size(); ++i) {
        value += (*raw)[i];
        if ((*raw)[i] == '\\' && i + 1 < raw->size() && (*raw)[i + 1] == '\\')
            ++i; // a pair of backslashes is one
    }
    return value;
}

VolcengineTtsManager::SseResult VolcengineTtsManager::ParseSseResponse(std::string_view sseText) {
    std::vector<std::vector<std::uint8_t>> chunks;
    size_t total = 0;
    std::optional<std::string> lastError;
    size_t pos = 0;
    while (pos <= sseText.size()) {
        size_t nl = sseText.find('\n', pos);
        std::string_view line =
            sseText.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? sseText.size() + 1 : nl + 1;
        // "\r\n" and "\n" both end a line; the stray "\r" goes with the trimming.
        line = Trim(line);
        if (line.empty() || line.starts_with("event:")) continue;
        if (line.starts_with("data:")) line = Trim(line.substr(5));
        if (!line.starts_with("{")) continue;

        int code = ExtractIntField(line, "code");
        if (code == 0 || code == 3000) {
            // Base64 has no backslashes, so the raw field is the value: no copy on the hot path.
            auto raw = RawStringField(line, "data");
            if (!raw || raw->empty()) continue;
            std::optional<std::vector<std::uint8_t>> bytes;
            if (raw->find('\\') == std::string_view::npos)
                bytes = engine::Base64::Decode(*raw);
            else
                bytes = engine::Base64::Decode(*ExtractStringField(line, "data"));
            if (!bytes) continue; // a damaged line is dropped on its own
            total += bytes->size();
            chunks.push_back(std::move(*bytes));
        } else if (code == 20000000) {
            continue; // the end of the stream; later lines are still read
        } else {
            std::string message = ExtractStringField(line, "message").value_or("");
            if (message.find("resource not granted") != std::string::npos)
                lastError = std::string(NOT_ENABLED);
            else
                lastError = "code=" + std::to_string(code) + " " + message;
        }
    }
    SseResult result;
    if (chunks.empty()) {
        result.error = lastError.value_or(std::string(NO_AUDIO));
        return result;
    }
    result.ok = true;
    result.audio.reserve(total);
    for (auto& c : chunks)
        result.audio.insert(result.audio.end(), c.begin(), c.end());
    return result;
}
