// Framing 30 seconds of 16 kHz speech for the recogniser: WAV walk, 150 chunks, gzip of each.
#include "Audio/VolcengineProtocol.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void BM_Frame30SecondsOfAudio(benchmark::State& state) {
    // 30 s of 16,000 two-byte samples make 960,000 bytes.
    std::vector<uint8_t> pcm(30 * 16000 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        // The ripple adds 0 to 199 to the sine, so the sum stays within -8000 to 8199 and fits an
        // int16_t.
        auto s = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05) + (i * 7919 % 200));
        pcm[2 * i] = static_cast<uint8_t>(s);
        pcm[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
    for (auto _ : state) {
        auto chunks = VolcengineProtocol::ChunkPcmAudio(pcm, 200);
        size_t bytes = 0;
        // Just the last chunk passes true. Summing the sizes gives DoNotOptimize a result that
        // depends on every frame.
        for (size_t i = 0; i < chunks.size(); ++i)
            bytes += VolcengineProtocol::BuildAudioRequestFrame(chunks[i], i + 1 == chunks.size()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pcm.size()));
}
BENCHMARK(BM_Frame30SecondsOfAudio)->Unit(benchmark::kMillisecond);

} // namespace
