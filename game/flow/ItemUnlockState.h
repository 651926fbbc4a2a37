// The item-unlock phase: shows the nail shape or powder that the level just played made
// available; skipped when there is none and after a VIP level.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class ItemUnlockUi;

class ItemUnlockState : public RewardPhaseState {
public:
    ItemUnlockUi* mItemUnlockUi = nullptr;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Subscription mListening;
};
