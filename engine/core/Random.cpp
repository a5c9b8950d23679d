#include "engine/core/Random.h"

#include "engine/core/TestReset.h"

#include <random>

namespace engine::Random {
namespace {
std::mt19937& generator() {
    static std::mt19937 g(DEFAULT_SEED);
    return g;
}
} // namespace

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive + 1) return minInclusive;
    // 64-bit bounds: a range wider than INT_MAX still has a size.
    std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(generator()));
}

float Value() {
    // 24 random bits: exactly representable, never 1.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

void SetSeed(uint32_t seed) {
    generator().seed(seed);
}

// Every test starts from the seed a fresh run starts from.
[[maybe_unused]] const bool RESET = TestReset::Register("core.random", [] { SetSeed(DEFAULT_SEED); });

} // namespace engine::Random
