#include "game/flow/RewardPhasesControl.h"

#include "game/services/DebugLogger.h"

const char* ToString(RewardPhase phase) {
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

void RewardPhasesControl::OnEnter() {
    DebugLogger::Log("RewardPhasesControl", "OnEnter");
    // Ended on the next timer tick, not inside this call: the level finishes recording its result
    // after entering the rewards, and the rewards must end after that.
    Invoke("EndRewards", 0.0f, [this] { OnRewardsComplete.Raise(); });
}

void RewardPhasesControl::OnExit() {}
