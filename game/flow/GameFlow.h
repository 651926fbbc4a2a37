// The spine of the game: owns the top-level state machine, picks the first state at start-up
// (a new player goes straight into a level, everyone else lands in the hub) and routes the
// device's back key to the current top-level state. Lives on the "GameFlow" object together
// with the seven top-level states; build that object inactive, add the states and GameFlow,
// then activate it, so that GameFlow wakes first and finds the states.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "game/flow/GameFlowConductor.h"
#include "game/states/StateMachine.h"

class GameFlow : public GameFlowConductor {
public:
    // The full-screen fade-in overlay (set by the scene).
    engine::GameObject* fadeIn = nullptr;

    // Switches the top-level machine. The only way other code changes the top-level state.
    void _SwitchState(GameState gameState) override;
    // Shows the fade-in overlay (its animation hides it again).
    void FadeInEffect();

    // The current top-level state's id, if any (for tests and tools).
    std::optional<GameState> CurrentStateId() const { return mCurrentId; }
    State* CurrentState() const { return mStateMachine ? mStateMachine->GetCurrentState() : nullptr; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<StateMachine<GameState>> mStateMachine;
    std::optional<GameState> mCurrentId;
};
