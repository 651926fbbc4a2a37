// The play phases' conductor as the steps it plays see it: the state that enters each phase in
// turn (PlayPhasesControl, in game/flow/), to which a step reports that it is done, its per-step
// analytics and the choices that matched the request. The steps hold only this, so they never
// include the flow. It lives on the "PlayPhases" object with the four phase states.
#pragma once

#include <cstdint>
#include <string>

#include "game/states/State.h"

class PlayPhasesConductor : public State {
public:
    // Choices of this level that matched the request; the phases add to it, scoring reads it.
    int32_t starRatingCounter = 0;

    // The current phase's step is done: ends it and enters the next, or ends the play phases.
    virtual void _OnPhaseFinished() = 0;
    // Sends a per-step analytics event ("miniLevelStarted" / "miniLevelCompleted") for `toolUsed`.
    virtual void SendAnalyticsEvent(const std::string& eventName, const std::string& toolUsed) = 0;
};
