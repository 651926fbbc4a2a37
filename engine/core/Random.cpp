/*
 * Draws every number from one 64-bit Mersenne Twister, created on first use with a clock seed;
 * Seed restarts its sequence.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 e(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return e;
}
}  // namespace

void Seed(uint64_t seed) { Engine().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, so the upper bound drops by one: Range(0, 3) gives 0,
    // 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Engine());
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace engine::Random
