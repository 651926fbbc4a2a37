// The reward screens of a level, in the order the reward phases show (or skip) them.
#pragma once

#include <cstdint>

enum class RewardPhase : int32_t {
    Celebration = 0,
    Scoring = 1,
    ItemUnlock = 2,
    ToolUnlock = 3,
    StorePopup = 4,
    TipJar = 5,
    SpinWheel = 6,
    MiniShop = 7,
};

// The member name ("Celebration", ...).
const char* ToString(RewardPhase phase);
