// A monkey at the screen: random taps, flicks, long holds, back keys and focus changes, fed into
// the same input queue as autoplay and touch scripts. It knows nothing of the game; it is there to
// find what a careless or unlucky player can break (--monkey). Autoplay can take over at any
// moment: disable the monkey (its finger is lifted) and enable the autoplay driver.
#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

class Monkey : public engine::Component {
public:
    uint64_t seed = 1;
    double actionsPerSecond = 3.0;  // how often a new gesture begins, on average

    int64_t gestures() const { return mGestures; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Doing { Nothing, Holding, Flicking };
    glm::vec2 RandomPoint();

    std::mt19937_64 mRandom;
    Doing mDoing = Doing::Nothing;
    glm::vec2 mAt{0.0f}, mVelocity{0.0f};
    int mFramesLeft = 0;
    int64_t mGestures = 0;
};
