// The reward phases of a level: the screens after the last hands-on step. Until the reward screens
// are built, entering this state ends the rewards at once, so a level still returns to the hub or
// the salon with its record advanced.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhase.h"
#include "game/flow/State.h"

class PlayPhasesControl;

class RewardPhasesControl : public State {
public:
    // Raised once per level, when the last reward phase has ended.
    engine::Event<> OnRewardsComplete;

    PlayPhasesControl* mPlayPhasesControl = nullptr;  // the level's star counter lives there

    void OnEnter() override;
    void OnExit() override;
};
