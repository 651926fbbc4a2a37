// The reward phases' conductor as its phase states see it: the state that plays the reward
// phases in turn (RewardPhasesControl), which a phase asks to end it, to show the post-level
// interstitial, and for the camera shots. The phase states hold only this, so they and the
// control, which builds its machine from them, do not include each other.
#pragma once

#include "game/states/State.h"

class CameraManager;

class RewardPhasesConductor : public State {
public:
    CameraManager* cameraManager = nullptr;  // used by the celebration and scoring states

    // Ends the current phase and begins the next one, or ends the phases.
    virtual void _OnPhaseComplete() = 0;
    // Asks for the "postLevel" interstitial and ends the current phase when the game may go on.
    virtual void ShowPostLevelInterstitial() = 0;
    // True when `state` is the phase being played.
    virtual bool IsCurrent(const State* state) const = 0;
};
