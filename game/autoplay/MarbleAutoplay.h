// Autoplay of the marble design: pours a round of colours into the dish (each colour button,
// then one more droplet of it), taps done, stirs the rings with a few strokes and a loop round
// the middle, taps done and waits for the dip and the bake.
#pragma once

#include "game/autoplay/Autoplay.h"

class MarbleAutoplay : public AutoplayPlayer {
public:
    static constexpr int kColourRounds = 6;

    std::string_view name() const override { return "marble"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    int mPoured = 0;
    int mStrokes = 0;
};
