/*
 * Plays one random gesture at a time through the engine's input queue. Update either carries the
 * gesture in progress one frame further or rolls for a new one, so a press gets its release before
 * another press is queued. The generator, the finger's place and the frames left are the state
 * that lasts between frames. Back key and focus events are queued as a pair in one frame and leave
 * no state behind.
 */
#include "game/autoplay/Monkey.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

void Monkey::Awake() {
    mRandom.seed(seed ^ 0x6d6f6e6b6579ull);
    if (auto* rt = engine::Runtime::Current()) rt->scene().DontDestroyOnLoad(gameObject());
}

glm::vec2 Monkey::RandomPoint() {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    return {u(mRandom) * static_cast<float>(engine::Screen::Width()), u(mRandom) * static_cast<float>(engine::Screen::Height())};
}

void Monkey::Update() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    if (mDoing != Doing::Nothing) {
        if (mDoing == Doing::Flicking) {
            mAt += mVelocity;
            rt->QueuePointer({engine::PointerEvent::Kind::Move, mAt});
        }
        if (--mFramesLeft <= 0) {
            rt->QueuePointer({engine::PointerEvent::Kind::Release, mAt});
            mDoing = Doing::Nothing;
        }
        return;
    }
    // At 3 actions per second and a frame of 0.02 s the chance is 0.06. Frames spent on a gesture
    // return above and make no roll.
    if (u(mRandom) >= actionsPerSecond * engine::Time::DeltaTime()) return;
    ++mGestures;
    const double pick = u(mRandom);
    if (pick < 0.45) {  // a tap, or a short hold
        mAt = RandomPoint();
        rt->QueuePointer({engine::PointerEvent::Kind::Press, mAt});
        mDoing = Doing::Holding;
        mFramesLeft = std::uniform_int_distribution<int>(1, 6)(mRandom);
    } else if (pick < 0.75) {  // a flick or a slow drag, anywhere, in any direction
        mAt = RandomPoint();
        rt->QueuePointer({engine::PointerEvent::Kind::Press, mAt});
        mDoing = Doing::Flicking;
        mFramesLeft = std::uniform_int_distribution<int>(2, 40)(mRandom);
        // Added once a frame until the count runs out, so the last move lands on the drawn target:
        // 300 pixels over 30 frames is 10 a frame.
        mVelocity = (RandomPoint() - mAt) / static_cast<float>(mFramesLeft);
    } else if (pick < 0.85) {  // a long hold
        mAt = RandomPoint();
        rt->QueuePointer({engine::PointerEvent::Kind::Press, mAt});
        mDoing = Doing::Holding;
        mFramesLeft = std::uniform_int_distribution<int>(60, 240)(mRandom);
    } else if (pick < 0.95) {  // the back key
        rt->QueueBack(true);
        rt->QueueBack(false);
    } else {  // the window loses focus for a moment and gets it back
        rt->QueueFocus(false);
        rt->QueueFocus(true);
    }
}

void Monkey::OnDisable() {
    // Update no longer runs to end the gesture, so a finger still down is lifted here.
    if (mDoing != Doing::Nothing)
        if (auto* rt = engine::Runtime::Current()) rt->QueuePointer({engine::PointerEvent::Kind::Release, mAt});
    mDoing = Doing::Nothing;
}
