#include "game/flow/RewardPhaseState.h"

#include "engine/core/GameObject.h"
#include "game/base/DebugLogger.h"

void RewardPhaseState::Awake() { mRewardPhasesControl = gameObject().GetComponent<RewardPhasesConductor>(); }

void RewardPhaseState::EndPhase() {
    // Only the current phase can end itself: a late or repeated request of a phase that has
    // already ended is dropped, so no phase is ever passed over.
    if (!mRewardPhasesControl || !mRewardPhasesControl->IsCurrent(this)) {
        DebugLogger::Log("RewardPhasesControl", "EndPhase of a phase that is not running, ignored");
        return;
    }
    mRewardPhasesControl->_OnPhaseComplete();
}
