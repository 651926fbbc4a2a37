// The filing play phase: blends the camera over 1 s, shows the filing step and its panel, opens
// the touch gate and starts the step's mini-level; from 2 s after entry it looks every 0.1 s
// whether every filing position is done, then closes the gate and reports the phase finished
// 2 s later. On exit it closes the mini-level, hands the filed nail over to the design step and
// hides the step and the panel with the bar emptied.
#pragma once

#include "engine/core/Routine.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
}
class FilingSystem;
class PlayPhasesConductor;

class FillingState : public State {
public:
    static constexpr float kBlendTime = 1.0f;
    static constexpr float kFirstCheck = 2.0f;
    static constexpr float kCheckInterval = 0.1f;
    static constexpr float kEndPause = 2.0f;

    engine::GameObject* filingStep = nullptr;      // carries FilingSystem
    FilingSystem* filingSystem = nullptr;
    engine::GameObject* filingUiPanel = nullptr;   // with the bar "ProgressFiller"
    engine::GameObject* mainCamera = nullptr;      // carries the camera rig's brain
    PlayPhasesConductor* mPlayPhasesControl = nullptr;  // found on the same object

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    // The repeating check for the end of the step.
    void MyUpdate();

private:
    engine::Routine MoveToNextPhase();
};
