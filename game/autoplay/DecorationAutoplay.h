// Autoplay of the decoration phase: picks a design by the seed; for the stencil taps a pattern and
// a colour (or no colour), swipes the brush down the nail and peels the stencil; for the charms
// drags the charm from where it is shown onto its glowing spot; for free painting picks bottles,
// strokes over the nail, taps done and swipes the blending brush along the nail.
#pragma once

#include <string>

#include "game/autoplay/AutoplayPlayer.h"

class DecorationAutoplay : public AutoplayPlayer {
public:
    // A design to take whenever it is open ("stencil", "charms", "painting", "marble"); empty: by the
    // seed. When the design cannot be opened (not offered, or its video declined or unavailable),
    // autoplay takes another open design as a player would, and says so in the level's line.
    std::string design;
    // How long a card that is not clickable is waited for before it counts as not offered.
    static constexpr double kCardWaitSeconds = 2.0;

    std::string_view name() const override { return "decoration"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    bool mPatternPicked = false;
    int mStrokes = 0;
    int mForcedTaps = 0;            // taps on the asked-for design's card in this decoration step
    double mForcedWaitSince = -1.0;
    bool mForcedRefused = false;
};
