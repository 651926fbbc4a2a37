// Autoplay of the filing step: waits for the tap-and-hold hint, then holds a finger on the nail
// (with a little wiggle, as fingers do) for about two seconds per side, lifts it, and holds
// again while the file is still shown. Lifts the finger when the file is gone.
#pragma once

#include <glm/vec2.hpp>

#include "game/autoplay/AutoplayPlayer.h"

class FilingAutoplay : public AutoplayPlayer {
public:
    // Frames of one hold, and the rest between two holds.
    static constexpr int kHoldFrames = 130;
    static constexpr int kRestFrames = 12;
    // Seconds the step is looked at before the first touch.
    static constexpr double kLookTime = 1.3;

    std::string_view name() const override { return "filing"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    double mSeenSince = -1.0;
};
