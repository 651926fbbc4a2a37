// The game flow as its top-level states see it: the one way to switch the top-level state.
// GameFlow implements it; a state holds only this, so the states and GameFlow, which builds its
// machine from them, do not include each other. It lives on the "GameFlow" object with the states.
#pragma once

#include "engine/core/Component.h"
#include "game/flow/GameState.h"

class GameFlowConductor : public engine::Component {
public:
    // Switches the top-level machine. The only way other code changes the top-level state.
    virtual void _SwitchState(GameState gameState) = 0;
};
