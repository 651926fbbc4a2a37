// A small player that visits every hub screen once: salon, tools (each tab), collection (each
// tab) and settings, going back to the hub after each. It decides where to touch only from what
// a player sees: the named buttons on screen, tapped once they have stood still and clickable
// for a few frames. HubTour yields the next tap point; HubTourAutoplay is its autoplay player,
// asked before the others while the tour lasts (the autoplay option "autoplay-hub-tour"), whose
// taps go through the same pointer queue as touch scripts. It never calls a screen's logic, so
// what it can visit a player can visit. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/autoplay/AutoplayPlayer.h"

namespace engine {
class Scene;
}

class HubTour {
public:
    // The game option (with "autoplay") that asks for the tour.
    static constexpr const char* kGameArg = "autoplay-hub-tour";
    // Frames a target must be on screen and clickable before it is tapped.
    static constexpr int kSettleFrames = 12;
    // Frames to wait for the next target after a tap before tapping the last one again.
    static constexpr int kRetryFrames = 180;

    // The buttons of the tour, in order (object names or root paths, as the scene finds them).
    static std::vector<std::string> DefaultSteps();

    explicit HubTour(std::vector<std::string> steps = DefaultSteps());

    // Called once per frame: the point to tap now (game-view pixels from the bottom left), or
    // nothing while the next target is not on screen, not clickable or not settled yet.
    std::optional<glm::vec2> NextTap(const engine::Scene& scene);
    // True once the last button was tapped.
    bool Done() const { return mNext >= mSteps.size(); }
    // Index of the next button to tap.
    size_t NextStep() const { return mNext; }
    const std::vector<std::string>& steps() const { return mSteps; }

private:
    // The centre of the target when it is on screen and clickable.
    static std::optional<glm::vec2> Target(const engine::Scene& scene, const std::string& path);

    std::vector<std::string> mSteps;
    size_t mNext = 0;
    int mSettled = 0;
    int mWaiting = 0;
};

// The tour as an autoplay player: holds the floor (short waits) until the tour is done, so the
// other players do not start a level or leave a screen meanwhile; nothing to do during a level.
class HubTourAutoplay : public AutoplayPlayer {
public:
    HubTour tour;

    std::string_view name() const override { return "hub-tour"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    bool mReported = false;
};
