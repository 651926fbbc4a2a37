// The sanding play phase: shows the sanding step and its panel, opens the touch gate, starts the
// step's mini-level, and from 2 s after entry looks every 0.1 s whether the nail is clean. Then
// it shows an end message and removes the worn cover, closes the gate and drives the machine out
// 1 s later, and reports the phase finished 2 s after that. On exit it hides the step and the
// panel, empties the bar and closes the mini-level.
#pragma once

#include "engine/core/Routine.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
}
class PlayPhasesConductor;
class SandingHandler;

class SandingState : public State {
public:
    static constexpr float kFirstCheck = 2.0f;     // seconds after entry
    static constexpr float kCheckInterval = 0.1f;
    static constexpr float kMessageTime = 1.0f;    // end message and cover gone, then the drive-out
    static constexpr float kDriveOutTime = 2.0f;   // the drive-out, then the phase is finished

    engine::GameObject* sandingStep = nullptr;     // carries the handler
    engine::GameObject* sandingUiPanel = nullptr;  // carries SandingUiHandler and "ProgressFiller"
    SandingHandler* sandingHandler = nullptr;
    PlayPhasesConductor* mPlayPhasesControl = nullptr;  // found on the same object

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    // The repeating check for the end of the step.
    void SlowUpdate();

private:
    engine::Routine MoveToNextPhase();
};
