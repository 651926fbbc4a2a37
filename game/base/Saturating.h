// Whole numbers brought into the 32 bits the stored record keeps: sums and products are worked
// out in 64 bits and then clamped, so no value a hand-edited file holds can wrap round.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// `v` clamped into the range of int32_t.
inline int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
