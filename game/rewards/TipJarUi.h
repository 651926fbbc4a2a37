// The tip jar, shown after the last level of a day: it announces the day as complete and offers
// 300 coins for a rewarded video ("endOfDayJarClaim"). Without the video the player gets nothing
// and leaves through the skip button, shown 2 s after opening. With the video the coins are added
// at once, fly into the counter, and the phase ends 1 s after the last pair.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class CoinFlight;

class TipJarUi : public engine::Component {
public:
    static constexpr int32_t kPrize = 300;
    static constexpr float kSkipDelay = 2.0f;

    engine::Text* txt_dayNumber = nullptr;
    engine::Text* txt_coins = nullptr;
    engine::GameObject* coin_panel = nullptr;
    engine::Button* btn_watchAd = nullptr;
    engine::Button* btn_skip = nullptr;
    CoinFlight* coinFlight = nullptr;

    int32_t winAmount = kPrize;
    bool isRewardClaimed = false;

    // true: through the post-level interstitial; false: directly.
    engine::Event<bool> PhaseEndRequested;

    void WatchAd();
    void SkipBtnDelay();
    void OnSkipClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const RewardedVideoOffers& offers() const { return mOffers; }

private:
    engine::Routine FlightRoutine();
    void OnRewarded();

    RewardedVideoOffers mOffers;
    engine::Subscriptions mClicks;
    bool mFlightRunning = false;
    bool mWatching = false;
    bool mEnded = false;
};
