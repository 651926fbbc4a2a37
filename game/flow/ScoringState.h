// The scoring phase, shown after every level: the scoring screen (stars, coins, the doubling
// video) in the scoring shot, with the camera flash. On exit the finished hand goes, the camera
// blends back in 1 s, and a glowing powder's lights return to day.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class ScoringUi;

class ScoringState : public RewardPhaseState {
public:
    ScoringUi* mScoringUi = nullptr;
    engine::GameObject* allFingersStep = nullptr;
    engine::GameObject* cameraFlash = nullptr;
    engine::GameObject* mainCamera = nullptr;
    GlowLightSwitch hand;
    GlowLightSwitch background;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Subscription mListening;
};
