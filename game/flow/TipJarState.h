// The tip-jar phase: shown after the last level of a day, offering 300 coins for a video.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class TipJarUi;

class TipJarState : public RewardPhaseState {
public:
    TipJarUi* mTipJarUi = nullptr;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Subscription mListening;
};
