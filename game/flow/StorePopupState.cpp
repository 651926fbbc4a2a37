/*
 * Ends its phase from within OnEnter, which runs OnExit at once and so hides the popup and the
 * coin counter whatever the unlock test gave.
 */
#include "game/flow/StorePopupState.h"

#include "engine/core/GameObject.h"
#include "game/rewards/StorePopupUi.h"

void StorePopupState::OnEnter() {
    // A missing popup counts as all unlocked, so the branch below can use the pointer without a
    // test.
    const bool allUnlocked = mStorePopupUi ? mStorePopupUi->GetAllUnlocked() : true;
    if (!allUnlocked) {
        mStorePopupUi->gameObject().SetActive(false);
        if (coinsObj) coinsObj->SetActive(false);
    }
    EndPhase();
}

void StorePopupState::OnExit() {
    if (mStorePopupUi) mStorePopupUi->gameObject().SetActive(false);
    if (coinsObj) coinsObj->SetActive(false);
}
