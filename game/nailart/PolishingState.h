// The decoration play phase, as it stands until the design panel is built: it ends itself on
// entry, so a level passes through to its rewards.
#pragma once

#include "game/flow/State.h"

class PlayPhasesControl;

class PolishingState : public State {
public:
    PlayPhasesControl* mPlayPhasesControl = nullptr;  // found on the same object

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
};
