// The reward phases of one level, in the order RewardPhasesControl plays them. Each phase's state
// decides on entry whether its screen applies to the level just played, and ends itself at once
// when it does not.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class RewardPhase : int32_t {
    Celebration = 0,
    Scoring,
    ItemUnlock,
    ToolUnlock,
    StorePopup,
    TipJar,
    SpinWheel,
    MiniShop,
};

// The phases in playing order.
inline constexpr std::array<RewardPhase, 8> kRewardPhases{
    RewardPhase::Celebration, RewardPhase::Scoring, RewardPhase::ItemUnlock, RewardPhase::ToolUnlock,
    RewardPhase::StorePopup,  RewardPhase::TipJar,  RewardPhase::SpinWheel,  RewardPhase::MiniShop};

// The member name of a phase ("SpinWheel"), for log lines.
constexpr std::string_view ToString(RewardPhase phase) {
    switch (phase) {
        case RewardPhase::Celebration: return "Celebration";
        case RewardPhase::Scoring: return "Scoring";
        case RewardPhase::ItemUnlock: return "ItemUnlock";
        case RewardPhase::ToolUnlock: return "ToolUnlock";
        case RewardPhase::StorePopup: return "StorePopup";
        case RewardPhase::TipJar: return "TipJar";
        case RewardPhase::SpinWheel: return "SpinWheel";
        case RewardPhase::MiniShop: return "MiniShop";
    }
    return "?";
}
