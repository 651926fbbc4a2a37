// Autoplay of the decoration phase's stencil and accessory designs: picks a design by the seed,
// taps a pattern and a colour (or no colour), swipes the brush down the nail, peels the stencil,
// and drags the charm from where it is shown onto its glowing spot.
#pragma once

#include "game/autoplay/Autoplay.h"

class DecorationAutoplay : public AutoplayPlayer {
public:
    // How often the stencil design is chosen over the charms when both are open.
    double stencilChance = 0.5;

    std::string_view name() const override { return "decoration"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    bool mPatternPicked = false;
};
