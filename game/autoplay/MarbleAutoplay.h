// Autoplay of the marble design: pours a round of colours into the dish (each colour button,
// then one more droplet of it), taps done, stirs the rings as a marbling artist combs them (three
// passes up and down the dish, two across, a loop round the middle), taps done and waits for the
// dip and the bake.
//
// The needle follows the finger's motion, not its place (one screen height of finger travel is
// one dish), so each stroke is planned in the dish's own units from where the needle stands: a
// quick drag, let go before the needle is fully down, takes it to the stroke's start without
// stirring; then the finger holds until the needle is down and draws the stroke.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/autoplay/AutoplayPlayer.h"

class MarbleAutoplay : public AutoplayPlayer {
public:
    static constexpr int kColourRounds = 6;

    std::string_view name() const override { return "marble"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    // One stroke of the needle: a path in the dish's units (x right, y away from the player,
    // each within -0.5..0.5) drawn over `frames` frames.
    struct Stroke {
        std::vector<glm::vec2> path;
        int frames = 45;
    };
    // The stirring of one customer's dish; `mirror` flips it left to right, `spacing` is the
    // distance between the up-and-down passes.
    static std::vector<Stroke> StirPlan(bool mirror, float spacing);
    // The finger's path that moves the needle along `needlePath` on a screen of `screen` pixels
    // with the needle's speeds, placed so that it stays on the screen clear of the bars at its
    // top and bottom.
    static std::vector<glm::vec2> FingerPath(const std::vector<glm::vec2>& needlePath, glm::vec2 screen,
                                             glm::vec2 moveSpeed);

    int mPoured = 0;
    size_t mStroke = 0;
    int mMoves = 0;  // positioning drags made for the current stroke
    std::vector<Stroke> mPlan;
};
