// The game's wrapper of the publisher's SDK, the only way the game reaches it: rewarded videos,
// interstitials, the banner, analytics and mission events, the rating prompt, consent and the
// privacy and terms pages, and the remote-configuration report. VeskManager::Instance() owns
// the SDK (the embedded one, set up from the run's game arguments, unless a test put another in
// place) and relays its reports as events. The static facades below carry the names the game's
// screens use. Per run; main thread only; every callback is called at most once.
//
//   if (VeskManager::Instance().IsRewardAdReady()) ...
//   VeskManager::Instance().ShowRewardingAd("doubleCoins", [](bool shouldReward) { ... });
//   VeskInterstitials::Show("postLevel", [] { ... });
//   VeskBanners::Show();                                  // once, when GameFlow is created
//   auto sub = VeskRewardedAds::ReadyEvent().Subscribe([](bool isReady) { ... });
//
// Screens that offer a rewarded video use RewardedVideoOffers (RewardedVideoOffers.h), and send
// analytics through VeskAnalyticsManager, not through VeskAnalytics directly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskSdk.h"

class VeskManager final : private SdkHost {
public:
    // The wrapper of this run; made on first use with the embedded SDK.
    static VeskManager& Instance();
    ~VeskManager() override;
    VeskManager(const VeskManager&) = delete;
    VeskManager& operator=(const VeskManager&) = delete;

    // True when a rewarded video can be shown now.
    bool IsRewardAdReady() const;
    // Shows a rewarded video at `location`; `onComplete(shouldReward)` is called once when it
    // ends. Grant the reward only when it says true.
    void ShowRewardingAd(const std::string& location, std::function<void(bool shouldReward)> onComplete);
    // Shows an interstitial at `location` if there is one; `onContinueAction` is called once
    // when the game may go on (at once when there is no ad).
    void ShowInterstitialAd(const std::string& location, std::function<void()> onContinueAction);
    // The rating prompt.
    void ShowRateUsPopup();
    // True when the consent state asks for the privacy-settings button (UA or NPA).
    bool ShouldShowPrivacySettings() const;
    // The SDK's privacy settings (no callback).
    void ShowPrivacySettings();
    // The privacy-policy and terms pages.
    void ShowPrivacyPolicy();
    void ShowTermsOfUse();

    // Raised with true when an ad starts covering the game and with false when it ends; the
    // audio controller pauses the music meanwhile.
    engine::Event<bool> OnPauseGameMusic;
    // True while an ad covers the game.
    bool IsAdPlaying() const { return mAdPlaying; }

    // ---- The SDK behind the wrapper --------------------------------------------------------------
    PublisherSdk& sdk() { return *mSdk; }
    // The embedded SDK, or nullptr when a test put another in place.
    EmbeddedSdk* embedded() { return mEmbedded; }
    // Puts another SDK in place (tests). Subscriptions to the events stay.
    void UseSdk(std::unique_ptr<PublisherSdk> sdk);
    // Switches the embedded SDK's ad behaviour (tests and tools; logged and ignored for another SDK).
    void SetAdMode(AdMode mode);

    // ---- Relayed reports (use the facades below) -------------------------------------------------
    engine::Event<bool> RewardedReadyEvent;
    engine::Event<int> BannerStatusEvent;
    engine::Event<bool> RemoteFetchCompletedEvent;
    // The remote-configuration report, once it came.
    std::optional<bool> RemoteFetchResult() const { return mRemoteResult; }

private:
    template <class T>
    friend class engine::Single;
    VeskManager();

    void OnRewardedReadyChanged(bool isReady) override;
    void OnRemoteFetchCompleted(bool success) override;
    void OnBannerStatusChanged(int height) override;
    void OnAdCoveringGame(bool covering) override;

    std::unique_ptr<PublisherSdk> mSdk;
    EmbeddedSdk* mEmbedded = nullptr;
    std::optional<bool> mRemoteResult;
    bool mAdPlaying = false;
};

// Rewarded videos, under the SDK's own names.
struct VeskRewardedAds {
    // As VeskManager::IsRewardAdReady.
    static bool IsReady();
    // Raised with `isReady` when readiness changes.
    static engine::Event<bool>& ReadyEvent();
};

// Interstitials.
struct VeskInterstitials {
    // As VeskManager::ShowInterstitialAd.
    static void Show(const std::string& location, std::function<void()> onContinueAction);
};

// The banner.
struct VeskBanners {
    // Shows the banner; GameFlow calls this once when it is created.
    static void Show();
    // Raised with the banner height when it changes (the game takes no action on it).
    static engine::Event<int>& OnStatusChangeEvent();
};

// Analytics and the remote-configuration report.
struct VeskAnalytics {
    // Target mask of the publisher's backend, as the game sends it.
    static constexpr int kTargets = 4;
    // One event to the backend.
    static void LogEvent(int targets, const std::string& eventName, const AnalyticsParams& params, bool timed = false,
                         bool internal = false);
    // Raised with `success` when the remote configuration was fetched.
    static engine::Event<bool>& OnRemoteFetchCompletedEvent();
};

namespace VeskGameProgression::FirebaseEvents {
// Mission start and end reach the backend.
void MissionStarted(int32_t missionID, const AnalyticsParams& additionalParams);
void MissionComplete(const AnalyticsParams& additionalParams);
}  // namespace VeskGameProgression::FirebaseEvents
