// The keys of a level's two inner machines: the play state (hands-on steps, then rewards) and the
// play phases, in the order a level plays them.
#pragma once

#include <cstdint>

enum class PlayState : int32_t {
    PlayPhases = 0,
    RewardPhases = 1,
};

// Filling is the filing step.
enum class PlayPhase : int32_t {
    Sanding = 0,
    Powdering = 1,
    Filling = 2,
    Polishing = 3,
};

// The member name ("PlayPhases", "Sanding", ...).
const char* ToString(PlayState state);
const char* ToString(PlayPhase phase);
