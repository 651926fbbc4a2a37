#include "game/phases/SandingState.h"

#include "engine/core/GameObject.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"

void SandingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesControl>(); }

void SandingState::OnEnter() {
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "sanding");
    Invoke("MoveToNextPhase", kStepTime, [this] {
        if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
    });
}

void SandingState::OnExit() {
    CancelInvoke("MoveToNextPhase");
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "sanding");
}
