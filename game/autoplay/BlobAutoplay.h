// Autoplay for the blob-shaping step: once the powder blob is on the nail and ready, it brushes
// it into shape with short, calm strokes (slow enough that the powder never flows back), each
// planned from where the brush and the nail are on screen, until the nail is finished. The brush
// follows the finger's movement rather than its position, so after every stroke the player looks
// again and learns how far the brush went for how far the finger moved.
#pragma once

#include <glm/vec2.hpp>

#include "game/autoplay/AutoplayPlayer.h"

class BlobAutoplay : public AutoplayPlayer {
public:
    // Frames per stroke at most, and the brush's pace in nail widths per frame.
    static constexpr int kMaxStrokeFrames = 40;
    static constexpr float kPace = 0.035f;

    std::string_view name() const override { return "blob"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;

    // The brush's screen movement per finger pixel, as last seen (x and y).
    glm::vec2 gain() const { return mGain; }

private:
    glm::vec2 mGain{0.5f, 0.5f};
    bool mHaveLast = false;
    glm::vec2 mLastBrush{0.0f};
    glm::vec2 mLastFinger{0.0f};
    int mWaypoint = 0;
};
