// The store-popup phase: never shows its screen. While some tool is still locked it hides the
// popup and the coin counter; then it ends.
#pragma once

#include "game/flow/RewardPhaseState.h"

class StorePopupUi;

class StorePopupState : public RewardPhaseState {
public:
    StorePopupUi* mStorePopupUi = nullptr;
    engine::GameObject* coinsObj = nullptr;

    void OnEnter() override;
    void OnExit() override;
};
