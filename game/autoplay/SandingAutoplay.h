// Autoplay of the sanding step: holds a finger down and steers the machine from chip to chip
// as a player does, by looking at where the machine's head and the remaining chips of old
// polish are on screen and at how far the machine went for the last stretch of finger
// movement (so it needs no knowledge of how the tool maps the finger). Lifts the finger when
// the nail is clean, and also when the machine has not come closer to its chip for a while
// (what it learnt of the finger's effect was wrong, or the machine sits against the edge of its
// reach): the finger is put down on the machine again and the learning starts afresh, so no
// drag is ever held for good.
#pragma once

#include <glm/vec2.hpp>

#include "game/autoplay/AutoplayPlayer.h"

class SandingAutoplay : public AutoplayPlayer {
public:
    // Finger travel per frame while steering, pixels.
    static constexpr float kStepPixels = 14.0f;
    // Frames per steering stretch.
    static constexpr int kStretchFrames = 6;
    // Game seconds without getting closer to the chip after which the finger is lifted.
    static constexpr double kStallSeconds = 1.5;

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
    float mClosest = -1.0f;      // the nearest the head came to its chip since the last progress
    double mProgressAt = -1.0;   // when it last came closer (or a chip came off)
    size_t mPiecesLeft = 0;
    int mRetries = 0;
};
