// Autoplay of the powdering phase's choice panel, as a player taps through it: on each sheet it
// takes a short look, then most of the time picks the first card (the customer's request is
// listed first), and now and then, by the seed, tries a locked card or the glow tab or the glow
// button for a video. A mixing request goes to the mixing tab (behind its video) and is mixed by
// MixingAutoplay. A video that is declined or unavailable leaves the sheet open; the player then
// picks a card. Reads only what is on screen. The game argument "autoplay-request=P" sets how
// often the customer's request is taken (0.85 by default; 0: never, for runs that need no match).
#pragma once

#include <string>
#include <vector>

#include "game/autoplay/AutoplayPlayer.h"

class PowderPanelAutoplay : public AutoplayPlayer {
public:
    static constexpr double kLookTime = 0.6;  // seconds a new sheet is looked at before a tap
    static constexpr double kRequestChance = 0.85;

    double requestChance = kRequestChance;  // how often the request is taken when it is on offer
    // The chance from a game argument "autoplay-request=P" (the default without one).
    static double RequestChanceFromArgs(const std::vector<std::string>& gameArgs);

    std::string_view name() const override { return "powderPanel"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    enum class Plan { Undecided, Card, VideoTry, GlowTab, GlowButton, Mixing };
    std::optional<Gesture> OnSheet(AutoplayContext& context, const char* sheet, bool powders);
    std::string mSheet;        // the sheet being looked at ("" when none)
    double mSheetSince = 0.0;
    Plan mPlan = Plan::Undecided;
    bool mWaitingForVideo = false;
    double mVideoTappedAt = 0.0;
};
