// The network half of VolcengineTtsManager: credentials, the request body and headers, and the
// server-sent-event reply read with plain string searches.
#include "Audio/VolcengineTtsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/util/Base64.h"
#include "engine/util/Guid.h"

bool VolcengineTtsManager::HasCredentials() const {
    if (!engine::Text::IsBlank(_apiKey)) {
        engine::Log::Info("[VolcengineTts] Auth mode: ApiKey");
        return true;
    }
    if (!engine::Text::IsBlank(_appKey) && !engine::Text::IsBlank(_accessKey)) {
        engine::Log::Info("[VolcengineTts] Auth mode: AppKey + AccessKey");
        return true;
    }
    return false;
}

std::string VolcengineTtsManager::EscapeJson(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string VolcengineTtsManager::BuildRequestBody(std::string_view text, std::string_view voice) const {
    std::string body = "{\"user\":{\"uid\":\"tessaryn\"},\"req_params\":{\"text\":\"";
    body += EscapeJson(text);
    body += "\",\"speaker\":\"";
    body += voice; // a voice id from the editor or the caller, sent as given
    body += "\",\"audio_params\":{\"format\":\"mp3\",\"sample_rate\":24000,\"speech_rate\":";
    body += std::to_string(_speechRate);
    body += ",\"loudness_rate\":0}}}";
    return body;
}

std::vector<engine::HttpHeader> VolcengineTtsManager::BuildHeaders(const std::string& requestId) const {
    std::vector<engine::HttpHeader> h = {
        {"Content-Type", "application/json"},
        {"X-Api-Resource-Id", _resourceId},
        {"X-Api-Request-Id", requestId},
    };
    if (!engine::Text::IsBlank(_apiKey)) {
        h.push_back({"X-Api-Key", _apiKey});
    } else {
        h.push_back({"X-Api-App-Id", _appKey});
        h.push_back({"X-Api-Access-Key", _accessKey});
    }
    return h;
}

engine::Task<std::vector<std::uint8_t>> VolcengineTtsManager::SynthesizeAsync(std::string text,
                                                                              std::string voice) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = DEFAULT_SSE_URL;
    request.headers = BuildHeaders(engine::Guid::NewGuid().ToStringD());
    request.body = BuildRequestBody(text, voice);
    // Read before the wait: this component may be gone when the reply comes. Every configured
    // credential, sent or not: a service that quotes them back must not put them in a message.
    const std::vector<std::string> secrets = {_appKey, _accessKey, _apiKey};
    // Sent now, inside the caller's Speak; no token: once sent, a request runs to its end.
    auto send = engine::HttpClient::SendAsync(std::move(request));
    engine::HttpResponse response = co_await send;
    if (!response.Succeeded())
        throw engine::TaskFailure(engine::Text::MaskSecrets(
            "TTS 请求失败 (" + std::to_string(response.responseCode) + "): " + response.body, secrets));
    SseResult parsed = ParseSseResponse(response.body);
    if (!parsed.ok) throw engine::TaskFailure(engine::Text::MaskSecrets(parsed.error, secrets));
    co_return std::move(parsed.audio);
}
