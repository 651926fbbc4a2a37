#include "game/autoplay/SandingAutoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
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
    if (std::abs(seen) < 0.3f) return gain;  // hardly moved: keep what we knew
    seen = std::copysign(std::clamp(std::abs(seen), 0.3f, 3.0f), seen);
    const float next = gain * 0.5f + seen * 0.5f;
    // Halfway between two signs says nothing yet: keep the old sign at a small size.
    return std::abs(next) < 0.3f ? std::copysign(0.3f, seen) : next;
}

// Where the camera sees a point, also when it is off the view (a player sees where the machine
// went and drags it back).
std::optional<glm::vec2> ScreenOf(glm::vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0.0f) return std::nullopt;
    return glm::vec2(p.x, p.y);
}
}  // namespace

std::optional<Gesture> SandingAutoplay::Next(AutoplayContext& context) {
    engine::GameObject* step = AutoplayView::Visible(context.scene, "SandingStep");
    SandingHandler* handler = step ? step->GetComponent<SandingHandler>() : nullptr;
    std::vector<engine::GameObject*> pieces;
    if (handler && !handler->moveMachineOut) pieces = handler->RemainingPieces();
    std::optional<glm::vec2> head;
    if (handler && handler->particles) head = ScreenOf(handler->particles->transform().position());

    if (!step || pieces.empty() || !head) {
        mSeenSince = -1.0;
        mHaveLast = false;
        mGain = glm::vec2(1.0f);
        mProgressAt = -1.0;
        mRetries = 0;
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

    // The nearest chip still on the nail, and where the bit is over it: the machine is seen
    // from above at a slant, so the bit is lined up with the chip at the chip's own height.
    const glm::vec3 bit = handler->particles->transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (engine::GameObject* piece : pieces) {
        const glm::vec3 p = piece->transform().position();
        const float d = glm::length(glm::vec2(p.x - bit.x, p.z - bit.z));
        if (d < best) {
            best = d;
            nearest = piece;
        }
    }
    glm::vec2 target = *head;
    if (nearest) {
        const glm::vec3 p = nearest->transform().position();
        if (auto at = ScreenOf(p)) target = *at;
        if (auto over = ScreenOf(glm::vec3(bit.x, p.y, bit.z))) head = over;
    }
    const glm::vec2 want = target - *head;

    // Getting nowhere: lift the finger, forget what was learnt, and start again on the machine.
    const float distance = glm::length(want);
    if (mProgressAt < 0.0 || pieces.size() < mPiecesLeft || distance < mClosest - 4.0f) {
        mProgressAt = context.time;
        mClosest = distance;
        mPiecesLeft = pieces.size();
    } else if (context.time - mProgressAt > kStallSeconds && mHeld) {
        mHeld = false;
        mHaveLast = false;
        ++mRetries;
        // Each new try starts from the plain guess, with the other signs now and then.
        mGain = glm::vec2(mRetries % 3 == 1 ? -1.0f : 1.0f, mRetries % 3 == 2 ? -1.0f : 1.0f);
        mProgressAt = context.time;
        mClosest = distance;
        return Gesture{{{GestureStep::Kind::Release, mFinger, 1}}}.Then(Gesture::Wait(6));
    }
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
