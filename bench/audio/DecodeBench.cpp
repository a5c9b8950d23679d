// Decoding 10 s of 24 kHz speech MP3 (the size of a long sentence from the speech service);
// aim: under 5 ms.
#include "engine/audio/internal/Mp3Decoder.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>

namespace {

void BM_DecodeMp3_10s_24k(benchmark::State& state) {
    std::ifstream in(std::string(TESS_TEST_DATA_DIR) + "/audio/speech_10s_24k.mp3", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::DecodedAudio out;
    std::string error;
    if (!engine::DecodeMp3(bytes, out, error) || out.samples.size() < 240000) {
        state.SkipWithError("fixture did not decode to 10 s");
        return;
    }
    for (auto _ : state) {
        engine::DecodeMp3(bytes, out, error);
        benchmark::DoNotOptimize(out.samples.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeMp3_10s_24k)->Unit(benchmark::kMillisecond);

} // namespace
