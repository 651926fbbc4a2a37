// The powdering play phase: turns on the powder step on the hand and its choice panel, keeps the
// touch tools still until the blob opens the gate, and from 3 s after entry polls the blob's
// shaping every 0.1 s into the progress bar. At the completion amount it finishes the nail (end
// message, exact shape, sparkles, tool out), plays the step's closing and reports the phase
// finished once. Lives on the "PlayPhases" object with the other phase states; the step and the
// panel are wired by game/phases/PowderingScene.cpp.
#pragma once

#include "engine/core/Routine.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
class Image;
}
class PlayPhasesConductor;
class PowderingStep;
class PowderingUiHandler;

class PowderingState : public State {
public:
    static constexpr float kFirstPoll = 3.0f;     // seconds after entry
    static constexpr float kPollInterval = 0.1f;  // seconds between polls
    static constexpr float kFinishPause = 2.0f;   // each of the two closing pauses

    engine::GameObject* powderingStep = nullptr;     // the step's 3D object (carries a PowderingStep)
    engine::GameObject* powderingUiPanel = nullptr;  // the panel (carries PowderingUiHandler)
    engine::Image* progress = nullptr;               // the bar's "ProgressFiller"
    float completionAmount = 0.97f;                  // shaping share at which the phase completes
    bool donePowdering = false;
    PlayPhasesConductor* mPlayPhasesControl = nullptr;  // found on the same object
    bool powderingPhaseCompleted = false;
    PowderingStep* powderStepHandler = nullptr;  // found on the step at entry
    PowderingUiHandler* powderUiHandler = nullptr;  // found on the panel at entry

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    // One poll of the blob's progress.
    void MyUpdate();
    // The phase's own end: lets _OnPhaseFinished happen once.
    void OnPhaseComplete();

private:
    engine::Routine MoveToNextPhase();
};
