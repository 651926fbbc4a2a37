// Autoplay of the sanding step: holds a finger down and steers the machine from chip to chip
// as a player does, by looking at where the machine's head and the remaining chips of old
// polish are on screen and at how far the machine went for the last stretch of finger
// movement (so it needs no knowledge of how the tool maps the finger). Lifts the finger when
// the nail is clean.
#pragma once

#include <glm/vec2.hpp>

#include "game/autoplay/Autoplay.h"

class SandingAutoplay : public AutoplayPlayer {
public:
    // Finger travel per frame while steering, pixels.
    static constexpr float kStepPixels = 14.0f;
    // Frames per steering stretch.
    static constexpr int kStretchFrames = 6;

    std::string_view name() const override { return "sanding"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

private:
    bool mHeld = false;
    glm::vec2 mFinger{0.0f};
    glm::vec2 mLastHead{0.0f};
    glm::vec2 mLastFingerMove{0.0f};
    bool mHaveLast = false;
    glm::vec2 mGain{1.0f, 1.0f};  // screen motion of the head per pixel of finger, per axis
    double mSeenSince = -1.0;
};
