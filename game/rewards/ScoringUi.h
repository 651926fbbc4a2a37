// The scoring screen, second reward phase of every level: the bar towards the next nail shape or
// powder, the customer's stars, the level's coins flying into the counter, the likes, and a
// rewarded video that pays the coins once more ("doubleCoins"). After a VIP level it shows the
// VIP panel instead: no stars and no bar, the VIP reward, and a video worth ten times that.
// The screen ends its phase itself only after a watched video (1.3 s after the last coin flight);
// otherwise the skip button asks to end it. Enabled by the scoring phase; OnEnable opens it.
// Every coin it shows is in the record before it flies: the level's pay is paid when the level
// ends (OnLevelPaid), a watched video's coins when the video ends; the flights only hold those
// coins back from the counter until they land.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/rewards/RewardRules.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CoinFlight;
class HapticsManager;

class ScoringUi : public engine::Component {
public:
    static constexpr float kStarDelay = 0.2f;
    static constexpr float kBarStepDelay = 0.05f;
    static constexpr float kOfferDelay = 0.5f;
    static constexpr float kSkipDelay = 2.0f;
    static constexpr float kEndAfterClaim = 1.3f;

    // The play phases' count of matched requests (scene reference; none reads 0).
    const int32_t* starRatingCounter = nullptr;

    // Unlock progress.
    engine::GameObject* progress = nullptr;
    engine::Image* progressBar = nullptr;
    engine::Text* txt_percentage = nullptr;
    engine::Text* txt_itemName = nullptr;
    engine::Image* img_nail = nullptr;
    engine::Image* img_powder = nullptr;
    // Stars, each inside its own holder (its parent).
    std::array<engine::GameObject*, 3> stars{};
    // Coins.
    engine::Text* txt_coins = nullptr;
    engine::GameObject* coin_panel = nullptr;
    CoinFlight* coinFlight = nullptr;
    engine::GameObject* coinsObj = nullptr;
    // Buttons.
    engine::Button* btn_watchAd = nullptr;
    engine::Button* btn_VipWatchAd = nullptr;
    engine::Button* btn_watchFree = nullptr;  // kept hidden
    engine::Button* btn_skip = nullptr;
    engine::GameObject* skip_btn = nullptr;
    // Panels.
    engine::GameObject* normalPanel = nullptr;
    engine::GameObject* vipPanel = nullptr;
    engine::GameObject* vipBonusIcon = nullptr;
    engine::GameObject* vipMessage = nullptr;
    engine::Text* instaLikes = nullptr;
    HapticsManager* vibration = nullptr;

    // Run-time state.
    bool isdouble = true;
    bool isRewardClaimed = false;
    int32_t winAmount = 0;
    int stars_shown = 0;  // stars of this opening (2 or 3; 0 on the VIP panel)

    // Raised when the screen asks to end its phase: true through the post-level interstitial
    // (the skip button), false directly (after a watched video).
    engine::Event<bool> PhaseEndRequested;

    // The video buttons.
    void WatchAd();
    void WatchVipAd();
    // Hides the three stars (the phase calls this when it ends).
    void DisableAnimation();
    // The level's pay was put into the record (when the level ended): the screen shows it
    // when it opens, and the counter leaves it out until its coins have flown in.
    void OnLevelPaid(const RewardRules::ScoringResult& pay);
    // The reward phases are over: whatever this screen still held back is shown (a pay whose
    // screen never opened, when the phases were left early).
    void ShowEverythingHeld();
    // Starts a coin flight of `amount` coins, already paid and held back from the counter; the
    // counter shows them when the last pair has left.
    void SpawnCoins(int32_t amount);
    // The skip button.
    void OnSkipClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const RewardedVideoOffers& offers() const { return mOffers; }

private:
    engine::Routine ScoringRoutine();
    engine::Routine CoinRoutine(int32_t amount);
    void OnVideoRewarded(bool vip);

    RewardedVideoOffers mOffers;
    engine::Subscriptions mClicks;
    int mFlights = 0;          // coin flights that have not landed yet
    int64_t mHeld = 0;         // coins paid and held back from the counter by this screen
    std::optional<RewardRules::ScoringResult> mLevelPay;  // paid at the level's end, not shown yet
    engine::Handle<engine::GameObject> mCoinsObj;
    bool mWatching = false;    // a video of this screen is on
    bool mSkipRequested = false;
};
