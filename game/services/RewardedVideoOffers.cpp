/*
 * Keeps a screen's video buttons clickable in step with ad readiness and carries a click through
 * to its reward. Offer and Track put buttons on a list that the readiness event updates; Watch
 * reports the click, asks VeskManager for the video and, in the callback, either declines or
 * reports and rewards. The list holds handles, so destroyed buttons are skipped, and a lifetime
 * token lets a late callback notice that this object is gone.
 */
#include "game/services/RewardedVideoOffers.h"

#include <algorithm>

#include "engine/core/Prefs.h"
#include "engine/ui/Button.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kRewardedVideoOffersClass = "RewardedVideoOffers";
}

// The char's value is unused: this object is the only lasting owner, so weak copies expire when it
// is destroyed.
RewardedVideoOffers::RewardedVideoOffers() : mAlive(std::make_shared<char>(0)) {}
RewardedVideoOffers::~RewardedVideoOffers() = default;

void RewardedVideoOffers::OnShown() {
    // Buttons must be offered or tracked after this call, because a new showing starts with an
    // empty list.
    mButtons.clear();
    mReady = VeskRewardedAds::ReadyEvent().Subscribe([this](bool isReady) { ToggleRewardedAdButton(isReady); });
}

void RewardedVideoOffers::OnHidden() {
    mButtons.clear();
    mReady.Reset();
}

void RewardedVideoOffers::Track(engine::Button* button) {
    if (!button) return;
    // A button already listed is not added twice, but its state is still refreshed.
    if (std::none_of(mButtons.begin(), mButtons.end(), [&](const auto& h) { return h.Get() == button; }))
        mButtons.emplace_back(button);
    button->interactable = VeskManager::Instance().IsRewardAdReady();
}

void RewardedVideoOffers::Untrack(engine::Button* button) {
    // Handles whose button was destroyed are swept out in the same pass.
    mButtons.erase(std::remove_if(mButtons.begin(), mButtons.end(),
                                  [&](const auto& h) { return !h || h.Get() == button; }),
                   mButtons.end());
}

void RewardedVideoOffers::Offer(engine::Button* button, const RvPlacement& placement) {
    if (!button) {
        DebugLogger::Log(kRewardedVideoOffersClass, "Offer without a button", "location", placement.location);
        return;
    }
    if (std::none_of(mButtons.begin(), mButtons.end(), [&](const auto& h) { return h.Get() == button; }))
        mButtons.emplace_back(button);
    // Sent on every call, so offering the same button twice reports two impressions.
    SendImpression(placement);
    button->interactable = VeskManager::Instance().IsRewardAdReady();
}

void RewardedVideoOffers::ToggleRewardedAdButton(bool isReady) {
    for (auto& h : mButtons)
        if (engine::Button* b = h.Get()) b->interactable = isReady;
}

std::vector<engine::Button*> RewardedVideoOffers::buttons() const {
    std::vector<engine::Button*> out;
    for (auto& h : mButtons)
        if (engine::Button* b = h.Get()) out.push_back(b);
    return out;
}

void RewardedVideoOffers::Watch(const RvPlacement& placement, std::function<void()> onRewarded,
                                std::function<void()> onDeclined, int64_t amount) {
    SendClicked(placement);
    // The callback holds a weak copy and no `this`, because the video can outlast the screen.
    std::weak_ptr<char> alive = mAlive;
    VeskManager::Instance().ShowRewardingAd(
        placement.location, [alive, placement, amount, onRewarded = std::move(onRewarded),
                             onDeclined = std::move(onDeclined)](bool shouldReward) {
            if (alive.expired()) {
                DebugLogger::Log(kRewardedVideoOffersClass, "video ended after its screen was gone", "location", placement.location);
                return;
            }
            if (!shouldReward) {
                if (onDeclined) onDeclined();
                return;
            }
            // Sent before the reward, so lastMissionID is read before onRewarded can change the
            // progress.
            SendWatched(placement, amount);
            if (onRewarded) onRewarded();
            // What the video earned is on disk before anything else happens.
            engine::PlayerPrefs::Save();
        });
}

engine::Subscription RewardedVideoOffers::BindClick(engine::Button* button, RvPlacement placement,
                                                    std::function<void()> onRewarded, std::function<void()> onDeclined,
                                                    int64_t amount) {
    if (!button) return {};
    // The handler captures `this`, so the subscription must be released before this object is. It
    // keeps its own copies of placement and callbacks, so each click can start a fresh Watch.
    return button->onClick.Subscribe(
        [this, placement = std::move(placement), onRewarded = std::move(onRewarded), onDeclined = std::move(onDeclined),
         amount] { Watch(placement, onRewarded, onDeclined, amount); });
}

AnalyticsParams RewardedVideoOffers::Params(const RvPlacement& placement, std::optional<int64_t> adReady,
                                            std::optional<int64_t> amount) {
    AnalyticsParams p;
    // At overall level 12 the default offset -1 sends 11, and offset 0 sends 12.
    p.Add("lastMissionID", static_cast<int64_t>(Progress::Instance().OverallLevel()) + placement.lastMissionIdOffset);
    p.Add("awardType", placement.awardType);
    p.Add("awardName", placement.awardName);
    p.Add("location", placement.location);
    if (adReady) p.Add("adReady", *adReady);
    if (amount) p.Add("amount", *amount);
    return p;
}

void RewardedVideoOffers::SendImpression(const RvPlacement& placement) {
    VeskAnalyticsManager::LogCustomEvent("rvImpression",
                                         Params(placement, VeskManager::Instance().IsRewardAdReady() ? 1 : 0, std::nullopt));
}

void RewardedVideoOffers::SendClicked(const RvPlacement& placement) {
    VeskAnalyticsManager::LogCustomEvent("rvClicked",
                                         Params(placement, VeskManager::Instance().IsRewardAdReady() ? 1 : 0, std::nullopt));
}

void RewardedVideoOffers::SendWatched(const RvPlacement& placement, int64_t amount) {
    VeskAnalyticsManager::LogCustomEvent("rvWatched", Params(placement, std::nullopt, amount));
}
