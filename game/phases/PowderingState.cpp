#include "game/phases/PowderingState.h"

#include "engine/core/GameObject.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"

void PowderingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesControl>(); }

void PowderingState::OnEnter() {
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "powder");
    Invoke("MoveToNextPhase", kStepTime, [this] {
        if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
    });
}

void PowderingState::OnExit() {
    CancelInvoke("MoveToNextPhase");
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "powder");
}
