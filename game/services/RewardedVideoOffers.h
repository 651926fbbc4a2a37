// The one way a screen offers rewarded videos. The screen keeps one RewardedVideoOffers for its
// video buttons: OnShown() when it is shown (empties the list, follows the SDK's readiness),
// OnHidden() when it is hidden; Offer(button, placement) for each video it offers (the button
// joins the list, "rvImpression" is sent, the button is clickable exactly while a video is
// ready); a click goes through Watch (or BindClick), which sends "rvClicked", shows the video and,
// only when the SDK says the reward is due, sends "rvWatched" and then grants the reward.
// The events carry "lastMissionID", "awardType", "awardName", "location" and then "adReady"
// (impression, click) or "amount" (watched), in that order. Main thread only.
//
//   RewardedVideoOffers mOffers;                                  // member of the screen
//   const RvPlacement kDouble{.awardType = "coins", .awardName = "coins", .location = "doubleCoins"};
//   void OnEnable() override { mOffers.OnShown(); }
//   void OnDisable() override { mOffers.OnHidden(); mClick.Reset(); }
//   ...  mOffers.Offer(btn_watchAd, kDouble);
//        mClick = mOffers.BindClick(btn_watchAd, kDouble, [this] { PayDouble(); }, {}, winAmount);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/services/AnalyticsParams.h"

namespace engine {
class Button;
}

// What an offer grants, as the analytics name it.
struct RvPlacement {
    std::string awardType;  // kind of reward: "coins", "skins", "vipLevel", "filerClaim", ...
    std::string awardName;  // what is granted: "coins", "InteriorA", "StickerC", ...
    std::string location;   // placement name passed to the SDK: "doubleCoins", ...
    // "lastMissionID" is the overall level plus this: -1 on most screens; 0 where a screen's
    // events carry the overall level itself (powder choice, design panel).
    int lastMissionIdOffset = -1;
};

class RewardedVideoOffers {
public:
    RewardedVideoOffers();
    ~RewardedVideoOffers();
    RewardedVideoOffers(const RewardedVideoOffers&) = delete;
    RewardedVideoOffers& operator=(const RewardedVideoOffers&) = delete;

    // The screen is shown: empties the list and follows the SDK's readiness reports.
    void OnShown();
    // The screen is hidden: empties the list and stops following readiness.
    void OnHidden();

    // Offers a video on `button`: adds it to the list, sends "rvImpression" and makes it
    // clickable exactly when a video is ready now.
    void Offer(engine::Button* button, const RvPlacement& placement);
    // Adds a button to the list without an impression and sets its clickability from readiness.
    void Track(engine::Button* button);
    // Takes a button off the list (its clickability stays as it is).
    void Untrack(engine::Button* button);
    // Empties the list.
    void Clear() { mButtons.clear(); }

    // The click: sends "rvClicked" and asks for the video at the placement. When the video ends
    // with the reward due, sends "rvWatched" with `amount` and calls `onRewarded`; otherwise
    // calls `onDeclined` (if given) and sends nothing. Callbacks are dropped if this object is
    // gone by the time the video ends.
    void Watch(const RvPlacement& placement, std::function<void()> onRewarded, std::function<void()> onDeclined = {},
               int64_t amount = 1);
    // Makes a click on `button` call Watch with these arguments while the subscription lives.
    [[nodiscard]] engine::Subscription BindClick(engine::Button* button, RvPlacement placement,
                                                 std::function<void()> onRewarded,
                                                 std::function<void()> onDeclined = {}, int64_t amount = 1);

    // The readiness listener: every listed button becomes clickable if `isReady`, else not.
    void ToggleRewardedAdButton(bool isReady);
    // The buttons on the list now (destroyed ones drop out).
    std::vector<engine::Button*> buttons() const;
    // True between OnShown and OnHidden.
    bool following() const { return mReady.Connected(); }

    // The three analytics events of an offer, through VeskAnalyticsManager::LogCustomEvent.
    static void SendImpression(const RvPlacement& placement);
    static void SendClicked(const RvPlacement& placement);
    static void SendWatched(const RvPlacement& placement, int64_t amount = 1);
    // The parameters of those events, in order ("adReady" or "amount" when given).
    static AnalyticsParams Params(const RvPlacement& placement, std::optional<int64_t> adReady,
                                  std::optional<int64_t> amount);

private:
    std::vector<engine::Handle<engine::Button>> mButtons;  // `_button` of the screen
    engine::Subscription mReady;
    std::shared_ptr<char> mAlive;
};
