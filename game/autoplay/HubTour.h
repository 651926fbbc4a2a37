// A small player that visits every hub screen: salon, tools (each tab), collection (each tab)
// and settings, going back to the hub after each. It decides where to touch only from what a
// player sees: the named buttons on screen, tapped once they have stood still and clickable for
// a few frames. HubTour yields the next tap point; HubTourPlayer feeds those taps into the same
// pointer queue as touch scripts, one press and one release per tap. It never calls a screen's
// logic, so what it can visit a player can visit. Main thread only.
//
//   Run with the game argument "autoplay=hub-tour"; the main scene then adds the player.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

class HubTour {
public:
    // The game argument that asks for the tour.
    static constexpr const char* kGameArg = "autoplay=hub-tour";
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

// Plays a HubTour by queueing taps; logs each tap and the end of the tour.
class HubTourPlayer : public engine::Component {
public:
    // True when the run's game arguments ask for the tour.
    static bool Requested(const std::vector<std::string>& gameArgs);

    HubTour tour;

    void Update() override;

private:
    std::optional<glm::vec2> mPressedAt;  // a press waiting for its release next frame
    bool mReported = false;
};
