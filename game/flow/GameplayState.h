// The Gameplay top-level state.
#pragma once

#include "game/flow/State.h"

class GameFlow;

class GameplayState : public State {
public:
    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
    bool OnBackButtonPressed() override;

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

private:
    GameFlow* mGameFlow = nullptr;
};
