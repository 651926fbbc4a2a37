// The mini-shop phase: never shows its screen. While some tool is still locked it hides the shop
// and the coin counter; then it ends, once. Close() is the shop's close operation: the
// "closeSkinsPopUp" interstitial, then the end of the phase.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class MiniShopUi;

class MiniShopState : public RewardPhaseState {
public:
    MiniShopUi* mMiniShopUi = nullptr;
    engine::GameObject* coinsObj = nullptr;

    void OnEnter() override;
    void OnExit() override;
    // Asks for the "closeSkinsPopUp" interstitial and ends the phase when the game may go on.
    void Close();

private:
    engine::Subscription mClose;
    bool mClosing = false;
};
