#include "game/phases/FillingState.h"

#include "engine/core/GameObject.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"

void FillingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesControl>(); }

void FillingState::OnEnter() {
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "filing");
    Invoke("MoveToNextPhase", kStepTime, [this] {
        if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
    });
}

void FillingState::OnExit() {
    CancelInvoke("MoveToNextPhase");
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "filing");
}
