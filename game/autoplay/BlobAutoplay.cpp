#include "game/autoplay/BlobAutoplay.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "game/assets/NailAssets.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"

namespace {
// The strokes sweep the nail in a zig-zag from the cuticle to the tip and back (nail units).
glm::vec3 Waypoint(int i, float length) {
    constexpr int kRows = 6;
    const int k = i % (2 * kRows);
    const int row = k < kRows ? k : 2 * kRows - 1 - k;
    const float z = 0.35f + (std::max(length, 1.2f) - 0.75f) * static_cast<float>(row) / (kRows - 1);
    const float x = (i % 2 == 0 ? -0.62f : 0.62f) * (row == kRows - 1 ? 0.6f : 1.0f);
    return {x, 0.3f, z};
}
}  // namespace

std::optional<Gesture> BlobAutoplay::Next(AutoplayContext& context) {
    PowderStepHandler* step = context.scene.FindObjectOfType<PowderStepHandler>();
    if (!step || !step->nailParent || !step->brush) return std::nullopt;
    ManipulateNailBlob* blob = step->blob();
    if (!blob || !blob->gameObject().activeInHierarchy() || !blob->IS_READY_FOR_POWDER || blob->finished()) {
        mHaveLast = false;
        return std::nullopt;
    }
    engine::Transform& nail = *step->nailParent;
    // The spot of the nail under the brush, and the next spot to brush.
    glm::vec3 under = nail.InverseTransformPoint(step->brush->position());
    under.y = 0.3f;
    const auto brushOnScreen = AutoplayView::WorldPoint(nail.TransformPoint(under));
    const auto origin = AutoplayView::WorldPoint(nail.TransformPoint(glm::vec3(0.0f, 0.3f, 0.0f)));
    const auto across = AutoplayView::WorldPoint(nail.TransformPoint(glm::vec3(1.0f, 0.3f, 0.0f)));
    if (!brushOnScreen || !origin || !across) return std::nullopt;

    // Learn how far the brush went for the last stroke's finger movement.
    if (mHaveLast) {
        const glm::vec2 moved = *brushOnScreen - mLastBrush;
        for (int a = 0; a < 2; ++a)
            if (std::abs(mLastFinger[a]) > 25.0f) {
                const float seen = std::clamp(moved[a] / mLastFinger[a], 0.1f, 3.0f);
                mGain[a] = glm::mix(mGain[a], seen, 0.5f);
            }
    }

    const float length = NailAssets::Length(step->selectedNailShape);
    const float unitPx = std::max(4.0f, glm::length(*across - *origin));
    glm::vec2 want(0.0f);
    for (int tries = 0; tries < 3; ++tries) {
        const auto target = AutoplayView::WorldPoint(nail.TransformPoint(Waypoint(mWaypoint, length)));
        if (!target) return std::nullopt;
        want = *target - *brushOnScreen;
        if (glm::length(want) > 0.15f * unitPx) break;
        ++mWaypoint;  // already there: on to the next spot
    }
    glm::vec2 finger = want / mGain;
    const glm::vec2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    // Keep the finger on the play area: off the step bar at the top and the screen's edges.
    const glm::vec2 lo(40.0f, 90.0f), hi(screen.x - 40.0f, screen.y - 240.0f);
    const glm::vec2 span = hi - lo;
    finger = glm::clamp(finger, -span, span);
    const glm::vec2 start = glm::clamp(glm::vec2(screen.x * 0.5f, screen.y * 0.42f) - finger * 0.5f,
                                       lo - glm::min(finger, glm::vec2(0.0f)), hi - glm::max(finger, glm::vec2(0.0f)));
    const float brushPx = glm::length(finger * mGain);
    const int frames = std::clamp(static_cast<int>(std::ceil(brushPx / (kPace * unitPx))), 6, kMaxStrokeFrames);
    if (glm::length(finger * mGain) >= glm::length(want) * 0.95f) ++mWaypoint;

    mHaveLast = true;
    mLastBrush = *brushOnScreen;
    mLastFinger = finger;
    return Gesture::Drag({start, start + finger}, frames);
}
