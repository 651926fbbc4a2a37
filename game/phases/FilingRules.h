// The filing step's numbers: how a held finger wears a filing position down, how the bar reads
// it, and which filing positions a nail with 1 to 3 positions plays. Pure values and functions,
// shared by the step and its tests.
#pragma once

#include <cstdint>

namespace FilingRules {

// Wear per fixed step: slower up to half, faster after (not scaled by time).
inline constexpr float kSlowWear = 0.9f;
inline constexpr float kFastWear = 1.4f;
inline constexpr float kHalfWorn = 50.0f;
// A position is finished once its wear exceeds this.
inline constexpr float kWorn = 100.0f;

// The wear after one more fixed step of filing.
inline float Wear(float blendWeight) { return blendWeight + (blendWeight <= kHalfWorn ? kSlowWear : kFastWear); }

// The bar's fill while filing position `step` of `total` at `blendWeight`.
inline float BarFill(float blendWeight, int32_t step, int32_t total) {
    if (total <= 0) return 0.0f;
    return (blendWeight / kWorn + static_cast<float>(step)) / static_cast<float>(total);
}

// What setting up position `step` does for a nail of `total` positions.
enum class Setup { Right, Left, Tip, Finish };
inline Setup SetupFor(int32_t step, int32_t total) {
    switch (step) {
        case 0: return Setup::Right;
        case 1: return total > 1 ? Setup::Left : Setup::Finish;
        case 2: return total >= 3 ? Setup::Tip : Setup::Finish;
        default: return Setup::Finish;
    }
}

}  // namespace FilingRules
