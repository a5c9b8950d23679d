#pragma once
// Seedable random numbers for game code (card shuffles and the like). One generator for the run;
// tests set the seed to get the same sequence every time.
#include <cstdint>

namespace engine::Random {

// An integer from minInclusive to maxExclusive − 1; minInclusive itself when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [0, 1).
float Value();
// Restarts the sequence; the same seed gives the same numbers.
void SetSeed(uint32_t seed);
// The seed every run (and every test) starts with.
inline constexpr uint32_t DEFAULT_SEED = 5489u;

} // namespace engine::Random
