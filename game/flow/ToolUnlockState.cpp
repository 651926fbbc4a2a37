/*
 * Looks up the tool for the level just finished and shows it, or ends the phase at once when there
 * is nothing to offer.
 */
#include "game/flow/ToolUnlockState.h"

#include "engine/core/GameObject.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/rewards/RewardRules.h"
#include "game/rewards/ToolUnlockUi.h"

void ToolUnlockState::OnEnter() {
    Progress& p = Progress::Instance();
    const Tool tool = ProgressUtils::GetToolsToUnlockOnLevel(p.CurrentLevel() - 1, p.LevelMultiplier());
    if (!tool.IsValid() || p.IS_VIP_PROGRESS() || RewardRules::ToolAlreadyOwned(p.CurrentLevel(), p) || !mToolUnlockUi) {
        EndPhase();
        return;
    }
    mListening = mToolUnlockUi->PhaseEndRequested.Subscribe([this](bool throughInterstitial) {
        // With the interstitial the phase ends only when the game may go on, so this screen stays
        // up until then.
        if (throughInterstitial && mRewardPhasesControl) mRewardPhasesControl->ShowPostLevelInterstitial();
        else EndPhase();
    });
    mToolUnlockUi->gameObject().SetActive(true);
    mToolUnlockUi->ShowData(tool);
}

void ToolUnlockState::OnExit() {
    mListening.Reset();
    if (mToolUnlockUi) mToolUnlockUi->gameObject().SetActive(false);
}
