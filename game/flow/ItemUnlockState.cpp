/*
 * Looks up the unlocked item on entry, then ends the phase at once or shows the item and waits for
 * the screen's end request.
 */
#include "game/flow/ItemUnlockState.h"

#include "engine/core/GameObject.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/rewards/ItemUnlockUi.h"

void ItemUnlockState::OnEnter() {
    Progress& p = Progress::Instance();
    // One below the current level: at CurrentLevel() 5, the lookup uses 4.
    const Item item = ProgressUtils::GetItemToUnlockOnLevel(p.CurrentLevel() - 1, p.LevelMultiplier());
    if (!item.IsValid() || p.IS_VIP_PROGRESS() || !mItemUnlockUi) {
        EndPhase();
        return;
    }
    mListening = mItemUnlockUi->PhaseEndRequested.Subscribe([this](bool throughInterstitial) {
        // ShowPostLevelInterstitial completes the phase itself, so EndPhase is not called as well.
        if (throughInterstitial && mRewardPhasesControl) mRewardPhasesControl->ShowPostLevelInterstitial();
        else EndPhase();
    });
    mItemUnlockUi->gameObject().SetActive(true);
    mItemUnlockUi->ShowData(item);
}

void ItemUnlockState::OnExit() {
    mListening.Reset();
    if (mItemUnlockUi) mItemUnlockUi->gameObject().SetActive(false);
}
