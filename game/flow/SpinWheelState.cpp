/*
 * Shows the wheel when RewardRules decides so and otherwise ends its phase from within OnEnter.
 */
#include "game/flow/SpinWheelState.h"

#include "engine/core/GameObject.h"
#include "game/progress/Progress.h"
#include "game/rewards/RewardRules.h"
#include "game/rewards/SpinWheelUi.h"

void SpinWheelState::OnEnter() {
    const bool show = RewardRules::DecideSpinWheel(Progress::Instance().CurrentLevel());
    if (!show || !mSpinWheelUi) {
        EndPhase();
        // EndPhase has already run OnExit and entered the next phase, so going on would open the
        // wheel over it.
        return;
    }
    mListening = mSpinWheelUi->PhaseEndRequested.Subscribe([this](bool throughInterstitial) {
        if (throughInterstitial && mRewardPhasesControl) mRewardPhasesControl->ShowPostLevelInterstitial();
        else EndPhase();
    });
    mSpinWheelUi->gameObject().SetActive(true);
}

void SpinWheelState::OnExit() {
    mListening.Reset();
    if (mSpinWheelUi) mSpinWheelUi->gameObject().SetActive(false);
}
