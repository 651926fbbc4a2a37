// The publisher SDK as it ships in this game: local, no network. Its ad behaviour is chosen by
// the run's game arguments ("ads=instant", the default: videos are ready and reward at once,
// interstitials continue at once; "ads=video": a simulated full-screen video with a countdown
// and a skip control, skipping gives no reward; "ads=decline": every video ends without reward;
// "ads=unavailable": no video is ever ready). "consent=ua|npa|pa" sets the consent state and
// "remote=fail" makes the remote-configuration fetch fail. The banner is a no-op; the rating
// prompt and the privacy and policy pages show a small in-game notice. Analytics go to
// AnalyticsSink. Created and owned by VeskManager; advanced every frame as an engine system.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/services/VeskSdk.h"

enum class AdMode { Instant, Video, Decline, Unavailable };

// What the player sees of the embedded SDK: the simulated video and the small notices.
class SdkPresenter {
public:
    enum class VideoKind { Rewarded, Interstitial };
    virtual ~SdkPresenter() = default;
    // Covers the game with the video; `onSkip` ends it early (no reward).
    virtual void ShowVideo(VideoKind kind, const std::string& location, double seconds, std::function<void()> onSkip) = 0;
    // Seconds left of the video shown.
    virtual void UpdateVideo(double remaining) = 0;
    // Takes the video away.
    virtual void HideVideo() = 0;
    // A small notice for `seconds` (a tap closes it).
    virtual void ShowNotice(const std::string& title, const std::string& body, double seconds) = 0;
};

// The embedded SDK's switches, read from the game arguments.
struct EmbeddedSdkOptions {
    AdMode mode = AdMode::Instant;
    ConsentType consent = ConsentType::NotRequired;
    bool remoteFails = false;
    // Reads "ads=...", "consent=...", "remote=..." (other arguments are left alone; bad values are logged).
    static EmbeddedSdkOptions FromArgs(const std::vector<std::string>& gameArgs);
};

class EmbeddedSdk final : public PublisherSdk, public engine::System {
public:
    using Options = EmbeddedSdkOptions;
    // One in-game notice shown (rating prompt, privacy settings, policy or terms page).
    struct Notice {
        std::string kind;  // "rateUs", "privacySettings", "privacyPolicy", "termsOfUse"
        std::string title;
        std::string body;
    };

    explicit EmbeddedSdk(Options options = {}, VeskSettings settings = kVeskSettings);
    ~EmbeddedSdk() override;

    // ---- PublisherSdk -------------------------------------------------------------------------
    bool IsRewardedReady() const override;
    void ShowRewarded(const std::string& location, std::function<void(bool)> onComplete) override;
    void ShowInterstitial(const std::string& location, std::function<void()> onContinue) override;
    void ShowBanner() override;
    void LogEvent(int targets, const std::string& eventName, const AnalyticsParams& params, bool timed,
                  bool internal) override;
    void MissionStarted(int32_t missionID, const AnalyticsParams& params) override;
    void MissionComplete(const AnalyticsParams& params) override;
    void ShowRateUs() override;
    ConsentType Consent() const override { return mOptions.consent; }
    void ShowPrivacySettings() override;
    void ShowPrivacyPolicy() override;
    void ShowTermsOfUse() override;

    // ---- Control, for tests and tools -------------------------------------------------------------
    AdMode mode() const { return mOptions.mode; }
    // Switches the ad behaviour now (reports a readiness change; a video on screen plays on).
    void SetMode(AdMode mode);
    void SetConsent(ConsentType consent) { mOptions.consent = consent; }
    // Replaces what the player sees (nullptr: nothing is shown, the flow is the same).
    void SetPresenter(std::unique_ptr<SdkPresenter> presenter);
    // Moves the SDK's clock on (the frame loop does this every frame).
    void Advance(double seconds);
    // True while a simulated video or interstitial covers the game.
    bool VideoShowing() const { return mVideo.has_value(); }
    // Seconds left of the video shown (0 when none).
    double VideoRemaining() const { return mVideo ? mVideo->remaining : 0.0; }
    // Placement of the video shown (empty when none).
    std::string VideoLocation() const { return mVideo ? mVideo->location : std::string(); }
    // The skip control: ends the video shown without reward.
    void SkipVideo();
    // Reports the remote-configuration fetch now (once; later reports are the SDK's own business).
    void ReportRemoteFetch(bool success);
    // True once the remote configuration was reported.
    bool RemoteFetchReported() const { return mRemoteReported; }
    // Notices shown so far, oldest first.
    const std::vector<Notice>& Notices() const { return mNotices; }
    // Number of banner requests.
    int BannerRequests() const { return mBannerRequests; }
    const VeskSettings& settings() const { return mSettings; }

    // engine::System
    void OnUpdate() override;

private:
    struct Video {
        SdkPresenter::VideoKind kind;
        std::string location;
        double remaining = 0.0;
        std::function<void(bool)> onRewarded;  // rewarded videos
        std::function<void()> onContinue;      // interstitials
    };
    void StartVideo(Video video, double seconds);
    void FinishVideo(bool watchedToEnd);
    void ShowNotice(std::string kind, std::string titleKey, std::string titleFallback, std::string bodyKey,
                    std::string bodyFallback, const char* url);
    void NotifyReadiness();

    Options mOptions;
    VeskSettings mSettings;
    std::unique_ptr<SdkPresenter> mPresenter;
    engine::Runtime* mRuntime = nullptr;
    std::optional<Video> mVideo;
    double mReloadLeft = 0.0;   // simulated videos: time until the next is ready
    double mClock = 0.0;
    bool mRemoteReported = false;
    bool mLastReady = false;
    int mBannerRequests = 0;
    std::vector<Notice> mNotices;
};

// The default presenter (the simulated-video overlay and notices on the 2D interface), or
// nullptr when the run has no interface. Defined with the overlay.
std::unique_ptr<SdkPresenter> CreateSimulatedAdOverlay();
