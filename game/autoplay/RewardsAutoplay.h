// Autoplay on the reward screens: taps the buttons a player sees, taking on each screen either
// the free path (continue, "No, thanks", spin once) or, by the run's seed, the video path (double
// the coins, claim the tool, the tip jar's coins, spin again once). A video button that is not
// clickable (no video ready) falls back to the free path. While a video covers the game it
// waits. Decides only from what is on screen and feeds taps like a finger; it never calls a
// screen's logic.
#pragma once

#include <string>
#include <vector>

#include "game/autoplay/AutoplayPlayer.h"

class RewardsAutoplay : public AutoplayPlayer {
public:
    // How often a screen's video offer is taken (the rest take the free path).
    double videoChance = 0.5;
    // Frames to wait after a tap, so a screen can answer before the next look.
    static constexpr int kSettleFrames = 20;

    // "autoplay-rv=P" among the game's options (the chance, 0 to 1); 0.5 when not given.
    static double VideoChanceFromArgs(const std::vector<std::string>& gameArgs);

    std::string_view name() const override { return "rewards"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    // The reward screen shown now ("" when none).
    std::string ShownScreen(engine::Scene& scene) const;
    bool TakesVideo(AutoplayContext& context, const std::string& screen);

    std::string mScreen;       // the screen of the current visit
    bool mVideo = false;       // this visit takes the video path
    bool mSpunAgain = false;   // the wheel was spun again in this visit
};
