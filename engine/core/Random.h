// The engine's one random source. Seeded from the clock unless --seed (or a test) fixes it,
// so that a seeded run is reproducible.
#pragma once

#include <cstdint>

namespace engine::Random {

// Reseeds the source.
void Seed(uint64_t seed);
// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Float in [0, 1].
float Value();

}  // namespace engine::Random
