// Base of every state of the game's four state machines (top level, play, play phases, reward
// phases). A state is a long-lived scene component; a machine only refers to it.
#pragma once

#include "engine/core/Component.h"

class State : public engine::Component {
public:
    // The machine entered this state.
    virtual void OnEnter() {}
    // The machine is leaving this state (always before the next state's OnEnter).
    virtual void OnExit() {}
    // The device's back key was released while this state is current. True when handled.
    virtual bool OnBackButtonPressed() { return false; }
};
