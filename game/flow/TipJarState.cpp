/*
 * Shows the tip jar after the level that closes a milestone and otherwise passes on to the next
 * phase.
 */
#include "game/flow/TipJarState.h"

#include "engine/core/GameObject.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/rewards/TipJarUi.h"

void TipJarState::OnEnter() {
    Progress& p = Progress::Instance();
    // CurrentLevel has already moved on when the rewards run, so with CurrentLevel 6 the level
    // tested is 5.
    if (!ProgressUtils::IsLastLevelInMilestone(p.CurrentLevel() - 1) || p.IS_VIP_LEVEL() || !mTipJarUi) {
        EndPhase();
        return;
    }
    mListening = mTipJarUi->PhaseEndRequested.Subscribe([this](bool throughInterstitial) {
        if (throughInterstitial && mRewardPhasesControl) mRewardPhasesControl->ShowPostLevelInterstitial();
        else EndPhase();
    });
    mTipJarUi->gameObject().SetActive(true);
}

void TipJarState::OnExit() {
    mListening.Reset();
    if (mTipJarUi) mTipJarUi->gameObject().SetActive(false);
}
