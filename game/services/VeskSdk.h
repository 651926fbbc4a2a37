// What the game needs of the publisher's service SDK, as one interface: rewarded videos,
// interstitials, the banner, analytics and mission events, consent and the rating prompt, and
// the remote-configuration report. The game never calls this directly: it goes through the
// wrapper in VeskManager.h, which owns the SDK and relays its reports as events.
// EmbeddedSdk.h is the implementation that ships (local, no network).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/services/AnalyticsParams.h"

// The SDK's consent states; the first two ask for the privacy-settings button.
enum class ConsentType { UA, NPA, PA, NotRequired };

// Addresses and timings of the embedded SDK (one place; nothing is hard-coded at the call sites).
struct VeskSettings {
    // The game's own pages, beside the browser page (web/privacy.html, web/terms.html).
    const char* privacyPolicyUrl = "privacy.html";
    const char* termsOfUseUrl = "terms.html";
    const char* storePageUrl = "https://nailsalon.example/store";        // where the rating prompt leads
    const char* privacySettingsUrl = "privacy.html#settings";  // shown by the privacy settings
    double rewardedVideoSeconds = 5.0;  // length of a simulated rewarded video
    double interstitialSeconds = 3.0;   // length of a simulated interstitial
    double videoReloadSeconds = 2.0;    // after a simulated video, the next one is ready this much later
    double remoteFetchSeconds = 0.5;    // the remote configuration reports this long after start-up
    double noticeSeconds = 4.0;         // how long an in-game notice stays (a tap closes it sooner)
};
inline constexpr VeskSettings kVeskSettings{};

// How the SDK reports back to its owner (the wrapper). Main thread only.
class SdkHost {
public:
    virtual ~SdkHost() = default;
    // Rewarded-video readiness changed.
    virtual void OnRewardedReadyChanged(bool isReady) = 0;
    // The remote configuration was fetched (or failed).
    virtual void OnRemoteFetchCompleted(bool success) = 0;
    // The banner's height changed (pixels; 0 hidden).
    virtual void OnBannerStatusChanged(int height) = 0;
    // An ad covers the game (true) or went away (false): the game's music pauses meanwhile.
    virtual void OnAdCoveringGame(bool covering) = 0;
};

class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;
    // Set by the owner before any other call.
    void SetHost(SdkHost* host) { mHost = host; }

    // True when a rewarded video can be shown now.
    virtual bool IsRewardedReady() const = 0;
    // Shows a rewarded video; `onComplete(shouldReward)` is called once when it ends.
    virtual void ShowRewarded(const std::string& location, std::function<void(bool)> onComplete) = 0;
    // Shows an interstitial if there is one; `onContinue` is called once when the game may go on.
    virtual void ShowInterstitial(const std::string& location, std::function<void()> onContinue) = 0;
    // Shows the banner.
    virtual void ShowBanner() = 0;
    // One analytics event to the given targets.
    virtual void LogEvent(int targets, const std::string& eventName, const AnalyticsParams& params, bool timed,
                          bool internal) = 0;
    // Mission start and end.
    virtual void MissionStarted(int32_t missionID, const AnalyticsParams& params) = 0;
    virtual void MissionComplete(const AnalyticsParams& params) = 0;
    // The rating prompt.
    virtual void ShowRateUs() = 0;
    // The user's consent state.
    virtual ConsentType Consent() const = 0;
    // The consent / privacy settings, the policy page and the terms page.
    virtual void ShowPrivacySettings() = 0;
    virtual void ShowPrivacyPolicy() = 0;
    virtual void ShowTermsOfUse() = 0;

protected:
    SdkHost* host() const { return mHost; }

private:
    SdkHost* mHost = nullptr;
};
