/*
 * Moves coin pictures towards a target at each fixed step and destroys them on arrival. All coins
 * share one start time and one fraction, so a new Begin also slows coins that are already flying.
 * Coins are held as handles because their objects can go away by other means.
 */
#include "game/rewards/CoinFlight.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/HapticsManager.h"

void CoinFlight::Begin() { startTime = engine::Runtime::Current() ? engine::Runtime::Current()->time() : 0.0; }

void CoinFlight::MeasureJourney() {
    if (!coinsSpawnPos || !coinTargetPosition) return;
    // The floor of 1 keeps the division in FixedUpdate defined when spawn point and target
    // coincide.
    journeyLength = std::max(1.0f, glm::distance(coinsSpawnPos->anchoredPosition, coinTargetPosition->anchoredPosition));
}

void CoinFlight::SpawnPair() {
    if (!coinsSpawnPos) return;
    for (float dy : {50.0f, -50.0f}) {
        auto& rt = engine::CreateUiObject("pf_coin", &transform());
        rt.AnchorAt({0.5f, 0.5f}, {coinSize, coinSize}, coinsSpawnPos->anchoredPosition + glm::vec2(0.0f, dy));
        auto& img = rt.gameObject().AddComponent<engine::Image>();
        img.sprite = coinSprite;
        img.preserveAspect = true;
        img.raycastTarget = false;
        moving_coins.emplace_back(&rt);
    }
}

int CoinFlight::InFlight() const {
    return static_cast<int>(std::count_if(moving_coins.begin(), moving_coins.end(), [](const auto& h) { return h.Get() != nullptr; }));
}

void CoinFlight::Clear() {
    for (auto& h : moving_coins)
        if (auto* rt = h.Get()) engine::Destroy(&rt->gameObject());
    moving_coins.clear();
}

void CoinFlight::FixedUpdate() {
    if (moving_coins.empty() || !coinTargetPosition) return;
    const double now = engine::Runtime::Current() ? engine::Runtime::Current()->time() : startTime;
    // With speed 120 and a journey of 600 units the fraction is 0.2 after one second and stays at
    // 1 from the fifth.
    fracJourney = std::clamp(static_cast<float>((now - startTime) * speed / journeyLength), 0.0f, 1.0f);
    const glm::vec2 target = coinTargetPosition->anchoredPosition;
    for (auto it = moving_coins.begin(); it != moving_coins.end();) {
        engine::RectTransform* coin = it->Get();
        // A coin removed elsewhere is dropped here without the haptic impulse of an arrival.
        if (!coin || coin->gameObject().destroyRequested()) {
            it = moving_coins.erase(it);
            continue;
        }
        // Mixing starts from the coin's present place, not the spawn point, so the fraction
        // applies to the way left: at 0.2, 100 units become 80.
        coin->anchoredPosition = glm::mix(coin->anchoredPosition, target, fracJourney);
        if (glm::distance(coin->anchoredPosition, target) < 1.0f) {
            engine::Destroy(&coin->gameObject());
            it = moving_coins.erase(it);
            if (vibration) vibration->TriggerLightImpact();
            continue;
        }
        ++it;
    }
}
