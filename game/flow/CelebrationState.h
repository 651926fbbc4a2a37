// The celebration phase, shown after every level: the finished hand in its own shot, the
// customer's response text and the continue button 2 s later (the text pulsates 1 s after that),
// a heavy haptic impulse, and day and night buttons after a glowing powder.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class CelebrationUi;
class HapticsManager;

class CelebrationState : public RewardPhaseState {
public:
    static constexpr float kResponseDelay = 2.0f;
    static constexpr float kPulsateDelay = 1.0f;

    CelebrationUi* mCelebrationUi = nullptr;
    engine::GameObject* allFingersStep = nullptr;
    engine::GameObject* coinsObj = nullptr;
    HapticsManager* vibration = nullptr;
    GlowLightSwitch hand;
    GlowLightSwitch background;

    // 0: day light with the night button; 1: night light with the day button; 2: day light, no buttons.
    void ChangeLight(int i);

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Routine ResponseRoutine();
    engine::Subscriptions mListening;
};
