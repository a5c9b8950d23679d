// Reading a 1 MB server-sent-event reply of the speech service into MP3 bytes; aim: at least
// 300 MB/s.
#include "Audio/VolcengineTtsManager.h"

#include "engine/util/Base64.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Events as the service sends them: an "event:" line, a "data:" line of JSON with a base64
// chunk of about 3 KB of audio, a blank line; the end marker last.
std::string MakeReply(size_t targetBytes) {
    std::mt19937 rng(7);
    std::string reply;
    std::vector<std::uint8_t> chunk(3072);
    while (reply.size() < targetBytes) {
        for (auto& b : chunk)
            b = static_cast<std::uint8_t>(rng());
        reply += "event: 352\r\ndata: {\"code\":0,\"message\":\"\",\"data\":\"";
        reply += engine::Base64::Encode(chunk);
        reply += "\"}\r\n\r\n";
    }
    reply += "event: 152\r\ndata: {\"code\":20000000,\"message\":\"OK\",\"data\":null}\r\n\r\n";
    return reply;
}

void BM_ParseSseResponse_1MB(benchmark::State& state) {
    const std::string reply = MakeReply(1 << 20);
    for (auto _ : state) {
        auto r = VolcengineTtsManager::ParseSseResponse(reply);
        benchmark::DoNotOptimize(r.audio.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseSseResponse_1MB)->Unit(benchmark::kMillisecond);

} // namespace
