// Autoplay of colour mixing: while the mixing palette is out, taps the powders whose colours make
// the customer's goal (read from the colour chips of the request bubble, matched to the tins by
// colour), scrolling the list when a tin is out of view, now and then (by the seed) one wrong
// powder, and then the apply button once it has slid in. Reads only what is on screen.
#pragma once

#include <vector>

#include "game/autoplay/AutoplayPlayer.h"
#include "game/progress/Enums.h"

class MixingAutoplay : public AutoplayPlayer {
public:
    std::string_view name() const override { return "mixing"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    bool mActive = false;
    std::vector<Powder> mWanted;  // the powders still to add, in order
    int mAdded = 0;
    double mLastAddAt = 0.0;
};
