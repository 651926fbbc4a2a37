// The base of the eight reward phase states, and the day/night switch of the finished hand's
// lights that some of them are handed. A phase state reaches its conductor only through
// RewardPhasesConductor.
#pragma once

#include <functional>

#include "game/flow/RewardPhasesConductor.h"
#include "game/states/State.h"

// A switch of the finished hand's glow lights between day (glow overlays hidden) and night
// (overlays shown). The scene binds it to the lights of the hand and of the background; an
// unbound switch does nothing.
struct GlowLightSwitch {
    std::function<void()> lightOn;   // day
    std::function<void()> lightOff;  // night
    void Day() const { if (lightOn) lightOn(); }
    void Night() const { if (lightOff) lightOff(); }
};

// Base of the eight phase states: finds the control on its own object.
class RewardPhaseState : public State {
public:
    void Awake() override;

protected:
    friend class RewardPhasesControl;
    // Ends this phase (the control enters the next one); ignored unless this phase is current.
    void EndPhase();
    RewardPhasesConductor* mRewardPhasesControl = nullptr;
};
