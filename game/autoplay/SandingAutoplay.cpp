#include "game/autoplay/SandingAutoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "game/phases/Particles.h"
#include "game/phases/SandingHandler.h"

namespace {
// Where the finger may go: clear of the bars at the top and of the screen's edges.
glm::vec2 KeepOnScreen(glm::vec2 p) {
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    return {std::clamp(p.x, 0.08f * w, 0.92f * w), std::clamp(p.y, 0.12f * h, 0.72f * h)};
}

float UpdateGain(float gain, float head, float finger) {
    if (std::abs(finger) < 6.0f) return gain;
    float seen = head / finger;
    if (std::abs(seen) < 0.15f) return gain;  // hardly moved: keep what we knew
    seen = std::clamp(seen, -4.0f, 4.0f);
    return gain * 0.5f + seen * 0.5f;
}
}  // namespace

std::optional<Gesture> SandingAutoplay::Next(AutoplayContext& context) {
    engine::GameObject* step = AutoplayView::Visible(context.scene, "SandingStep");
    SandingHandler* handler = step ? step->GetComponent<SandingHandler>() : nullptr;
    std::vector<engine::GameObject*> pieces;
    if (handler && !handler->moveMachineOut) pieces = handler->RemainingPieces();
    std::optional<glm::vec2> head;
    if (handler && handler->particles) head = AutoplayView::WorldPoint(handler->particles->transform().position());

    if (!step || pieces.empty() || !head) {
        mSeenSince = -1.0;
        mHaveLast = false;
        if (mHeld) {
            mHeld = false;
            return Gesture{{{GestureStep::Kind::Release, mFinger, 1}}};
        }
        return std::nullopt;
    }
    // A look at the nail before starting, as a player would.
    if (mSeenSince < 0.0) mSeenSince = context.time;
    if (context.time - mSeenSince < 0.4) return std::nullopt;

    // What the last stretch of finger movement did to the machine.
    if (mHaveLast) {
        mGain.x = UpdateGain(mGain.x, head->x - mLastHead.x, mLastFingerMove.x);
        mGain.y = UpdateGain(mGain.y, head->y - mLastHead.y, mLastFingerMove.y);
    }

    // The nearest chip still on the nail.
    glm::vec2 target = *head;
    float best = std::numeric_limits<float>::max();
    for (engine::GameObject* piece : pieces) {
        auto at = AutoplayView::WorldPoint(piece->transform().position());
        if (!at) continue;
        const float d = glm::length(*at - *head);
        if (d < best) {
            best = d;
            target = *at;
        }
    }
    const glm::vec2 want = target - *head;
    glm::vec2 move(want.x / (std::abs(mGain.x) < 0.15f ? 1.0f : mGain.x), want.y / (std::abs(mGain.y) < 0.15f ? 1.0f : mGain.y));
    // Push a little past the chip so the head goes over it, not just up to it.
    if (glm::length(move) > 0.0f) move += glm::normalize(move) * 6.0f;
    const float length = glm::length(move);
    const int frames = std::clamp(static_cast<int>(std::ceil(length / kStepPixels)), 1, kStretchFrames);
    const glm::vec2 perFrame = length > 0.0f ? move / static_cast<float>(std::max(frames, 1)) * std::min(1.0f, kStepPixels * frames / length) : glm::vec2(0.0f);

    Gesture g;
    if (!mHeld) {
        // The finger goes down on the machine itself.
        mFinger = KeepOnScreen(*head);
        g.steps.push_back({GestureStep::Kind::Press, mFinger, 1});
        mHeld = true;
    }
    const glm::vec2 from = mFinger;
    bool lifted = false;
    for (int i = 0; i < frames; ++i) {
        const glm::vec2 next = KeepOnScreen(mFinger + perFrame);
        if (next == mFinger && glm::length(perFrame) > 0.0f) {
            // Out of room for the finger: lift it and put it down again in the middle.
            g.steps.push_back({GestureStep::Kind::Release, mFinger, 1});
            mFinger = KeepOnScreen({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.42f});
            g.steps.push_back({GestureStep::Kind::Press, mFinger, 1});
            lifted = true;
            break;
        }
        mFinger = next;
        g.steps.push_back({GestureStep::Kind::Move, mFinger, 1});
    }
    mLastHead = *head;
    mLastFingerMove = mFinger - from;
    mHaveLast = !lifted;
    return g;
}
