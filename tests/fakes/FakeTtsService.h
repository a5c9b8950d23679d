#pragma once
// The cloud text-to-speech service as a loopback fake sees it: its host, test credentials, the
// recorded MP3 fixtures and the server-sent-event reply it gives, and the text a request asked for.
#include "engine/util/Base64.h"
#include "tests/fakes/FakeHttpsServer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace fakes {

inline const std::string TTS_HOST = "openspeech.bytedance.com";
inline const std::string TTS_API_KEY = "vk-test-2b7e151628aed2a6abf71588";
inline const std::string TTS_APP_ID = "app-5120933";
inline const std::string TTS_ACCESS_KEY = "ak-test-09cf4f3c762e71606ba2a";

inline std::vector<std::uint8_t> ReadAudioFixture(const std::string& name) {
    std::ifstream in(std::string(TESS_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reply the service gives: the MP3 in several base64 events, then the end marker.
inline void ServeTtsMp3(FakeHttpExchange& ex, const std::vector<std::uint8_t>& mp3, int pieces = 3) {
    ex.StartStream(200, {{"Content-Type", "text/event-stream"}});
    size_t step = (mp3.size() + static_cast<size_t>(pieces) - 1) / static_cast<size_t>(pieces);
    for (size_t off = 0; off < mp3.size(); off += step) {
        size_t n = std::min(step, mp3.size() - off);
        ex.Write("event: 352\n");
        ex.SendEvent("{\"code\":0,\"message\":\"\",\"data\":\"" +
                     engine::Base64::Encode(std::span(mp3.data() + off, n)) + "\"}");
    }
    ex.Write("event: 152\n");
    ex.SendEvent("{\"code\":20000000,\"message\":\"OK\",\"data\":null}");
    ex.EndStream();
}

// The text a synthesis request asked for ("" when the body is not one).
inline std::string TtsRequestText(const FakeHttpRequest& request) {
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("req_params")) return "";
    const auto& params = body["req_params"];
    return params.contains("text") && params["text"].is_string() ? params["text"].get<std::string>() : "";
}

} // namespace fakes
