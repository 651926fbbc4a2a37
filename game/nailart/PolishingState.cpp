#include "game/nailart/PolishingState.h"

#include "engine/core/GameObject.h"
#include "game/flow/PlayPhasesControl.h"

void PolishingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesControl>(); }

void PolishingState::OnEnter() {
    Invoke("PhaseFinished", 0.0f, [this] {
        if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
    });
}

void PolishingState::OnExit() { CancelInvoke("PhaseFinished"); }
