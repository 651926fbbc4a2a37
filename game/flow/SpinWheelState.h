// The spin-wheel phase: first in the rewards of the level that brings CurrentLevel to 2, then
// after every third scoring screen of an ordinary level (preference keys "TimeSinceLastSpin" and
// "SpinFirstShown").
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class SpinWheelUi;

class SpinWheelState : public RewardPhaseState {
public:
    SpinWheelUi* mSpinWheelUi = nullptr;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Subscription mListening;
};
