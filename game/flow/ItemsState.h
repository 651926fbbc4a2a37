// The Items top-level state: the items popup over the hub (which day each nail shape and powder
// unlocks), with the coin counter. Only the back key closes it, back to the hub.
#pragma once

#include "game/states/State.h"

namespace engine {
class GameObject;
}

class GameFlowConductor;

class ItemsState : public State {
public:
    engine::GameObject* coinsObj = nullptr;  // the coin counter

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
    bool OnBackButtonPressed() override;

private:
    GameFlowConductor* mGameFlow = nullptr;
};
