/*
 * Passes through the shop phase on entry and offers a separate close path that waits for an
 * interstitial.
 */
#include "game/flow/MiniShopState.h"

#include "engine/core/GameObject.h"
#include "game/rewards/MiniShopUi.h"
#include "game/services/VeskManager.h"

void MiniShopState::OnEnter() {
    mClosing = false;
    if (mMiniShopUi) mClose = mMiniShopUi->CloseRequested.Subscribe([this] { Close(); });
    // A missing shop counts as all unlocked, so the block below can use mMiniShopUi unchecked.
    const bool allUnlocked = mMiniShopUi ? mMiniShopUi->GetAllUnlocked() : true;
    if (!allUnlocked) {
        mMiniShopUi->gameObject().SetActive(false);
        if (coinsObj) coinsObj->SetActive(false);
    }
    EndPhase();
}

void MiniShopState::OnExit() {
    mClose.Reset();
    if (mMiniShopUi) mMiniShopUi->gameObject().SetActive(false);
    if (coinsObj) coinsObj->SetActive(false);
}

void MiniShopState::Close() {
    if (mClosing) return;
    mClosing = true;
    // The state may be gone when the ad returns, hence a handle.
    engine::Handle<MiniShopState> self(this);
    VeskManager::Instance().ShowInterstitialAd("closeSkinsPopUp", [self] {
        if (MiniShopState* state = self.Get()) state->EndPhase();
    });
}
