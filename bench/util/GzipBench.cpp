// gzip of one 200 ms chunk of 16 kHz 16-bit mono speech (6,400 bytes), as the recogniser sends
// five times a second, and the inflate of a server packet of the same size.
#include "engine/util/Gzip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

std::vector<std::uint8_t> SpeechLikePcm() {
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0, 300);
    std::vector<std::uint8_t> pcm(6400);
    for (std::size_t i = 0; i < pcm.size(); i += 2) {
        const double t = static_cast<double>(i / 2) / 16000.0;
        const double v =
            4000 * std::sin(2 * M_PI * 220 * t) + 1500 * std::sin(2 * M_PI * 660 * t) + noise(rng);
        const auto s = static_cast<std::int16_t>(std::lround(v));
        pcm[i] = static_cast<std::uint8_t>(s & 0xFF);
        pcm[i + 1] = static_cast<std::uint8_t>((s >> 8) & 0xFF);
    }
    return pcm;
}

void BM_GzipPcmChunk(benchmark::State& state) {
    const auto pcm = SpeechLikePcm();
    std::size_t packed = 0;
    for (auto _ : state) {
        auto out = engine::Gzip::Compress(pcm);
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pcm.size()));
    state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_GzipPcmChunk);

void BM_GunzipPcmChunk(benchmark::State& state) {
    const auto packed = engine::Gzip::Compress(SpeechLikePcm());
    for (auto _ : state) {
        auto out = engine::Gzip::Decompress(packed);
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 6400));
}
BENCHMARK(BM_GunzipPcmChunk);

} // namespace
