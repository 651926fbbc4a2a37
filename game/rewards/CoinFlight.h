// The coins that fly from a reward screen's prize into the coin counter: pairs of coin pictures
// made at the spawn point, pulled towards the target at every fixed step by a fraction that grows
// with the time since the flight began (so they close in ever faster), removed with a light
// haptic impulse when they arrive. Purely visual: the screens pay the coins themselves.
// Lives on the screen's root; spawn point, target and coins are children of that root, anchored
// at its centre, so their anchored positions share one space (canvas units).
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Sprite;
}  // namespace engine

class HapticsManager;

class CoinFlight : public engine::Component {
public:
    engine::RectTransform* coinsSpawnPos = nullptr;
    engine::RectTransform* coinTargetPosition = nullptr;
    std::shared_ptr<engine::Sprite> coinSprite;  // the picture of `pf_coin`
    HapticsManager* vibration = nullptr;
    float speed = 120.0f;
    float coinSize = 96.0f;

    double startTime = 0.0;
    float journeyLength = 1.0f;
    float fracJourney = 0.0f;

    // A flight begins now: the fraction counts from here.
    void Begin();
    // Measures the way from the spawn point to the target.
    void MeasureJourney();
    // Two coins at the spawn point ± (0, 50).
    void SpawnPair();
    // Coins still on their way.
    int InFlight() const;
    // Takes every coin away at once.
    void Clear();

    void FixedUpdate() override;

private:
    std::vector<engine::Handle<engine::RectTransform>> moving_coins;
};
