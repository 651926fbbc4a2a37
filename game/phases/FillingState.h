// The filing play phase, as it stands until its hands-on step is built: it starts the step's
// mini-level, reports the step done after a short pause, and closes the mini-level on exit.
#pragma once

#include "game/flow/State.h"

class PlayPhasesControl;

class FillingState : public State {
public:
    static constexpr float kStepTime = 1.0f;

    PlayPhasesControl* mPlayPhasesControl = nullptr;  // found on the same object

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
};
