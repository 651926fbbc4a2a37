// A state machine over an enumeration: a fixed table of states, one current state or none.
// Switching always exits the current state and then enters the new one, with no test for
// switching to the same state; an OnEnter that switches again runs to completion inside it.
#pragma once

#include <initializer_list>
#include <map>
#include <utility>

#include "game/states/State.h"

template <class StateId>
class StateMachine {
public:
    // Builds the table from (id, state) pairs, in order. Each id occurs once.
    explicit StateMachine(std::initializer_list<std::pair<StateId, State*>> stateDefinitions) {
        for (auto& [id, state] : stateDefinitions) mStates.emplace(id, state);
    }

    // Exits the current state (if any), then enters the state registered under `stateId`.
    void SwitchState(StateId stateId) {
        if (mCurrentState) mCurrentState->OnExit();
        auto it = mStates.find(stateId);
        mCurrentState = it != mStates.end() ? it->second : nullptr;
        if (mCurrentState) mCurrentState->OnEnter();
    }

    // Exits the current state (if any) and leaves the machine without a state.
    void Reset() {
        if (mCurrentState) mCurrentState->OnExit();
        mCurrentState = nullptr;
    }

    // The current state, or nullptr.
    State* GetCurrentState() const { return mCurrentState; }

private:
    std::map<StateId, State*> mStates;
    State* mCurrentState = nullptr;
};
