// Autoplay in the hub and the screens around it: takes or declines a VIP guest's video offer
// (by the seed), starts the level with the PLAY button once the customer asks, and leaves any
// other screen (the salon after a new day, a popup) with the back key after a short look.
#pragma once

#include "game/autoplay/AutoplayPlayer.h"

class HubAutoplay : public AutoplayPlayer {
public:
    // How long a screen other than the hub is looked at before leaving it, seconds.
    static constexpr double kLookTime = 1.0;

    // How often a VIP guest's video offer is taken (the rest are declined).
    double vipTakeChance = 0.75;

    std::string_view name() const override { return "hub"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    double mScreenSince = -1.0;
    int mLastState = -1;
};
