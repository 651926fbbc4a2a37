/*
 * Answers ad requests without a network. Outside video mode the caller's callback runs inside the
 * call itself; in video mode the request is held in mVideo until Advance counts it down or
 * SkipVideo ends it, and both ways lead through FinishVideo. Rewarded readiness is worked out from
 * the mode, mVideo and mReloadLeft, and NotifyReadiness passes on only changes from mLastReady, so
 * it has to run after those fields change. The same clock triggers the single remote-configuration
 * report. Notices are resolved to text, shown if there is a presenter and kept in mNotices, while
 * analytics calls go to AnalyticsSink.
 */
#include "game/services/EmbeddedSdk.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/services/AnalyticsSink.h"
#include "game/base/DebugLogger.h"
#include "game/base/LocalizationLookup.h"

namespace {
constexpr const char* kEmbeddedSdkClass = "EmbeddedSdk";
constexpr int kSystemOrder = 50;

const char* ModeName(AdMode m) {
    switch (m) {
        case AdMode::Instant: return "instant";
        case AdMode::Video: return "video";
        case AdMode::Decline: return "decline";
        case AdMode::Unavailable: return "unavailable";
    }
    return "?";
}

// A localised text, or `fallback` while no localisation answers for the key.
std::string Text(const std::string& key, const std::string& fallback) { return LocalizationLookup::GetOr(key, fallback); }
}  // namespace

// Starts from the defaults and applies the arguments in order, so the last valid value for a key
// wins: "ads=decline" followed by "ads=video" gives Video. Each argument is split at its first
// '=', and one without '=' is skipped. An unknown value leaves its field as it was.
EmbeddedSdkOptions EmbeddedSdkOptions::FromArgs(const std::vector<std::string>& gameArgs) {
    EmbeddedSdkOptions o;
    for (const std::string& arg : gameArgs) {
        auto eq = arg.find('=');
        if (eq == std::string::npos) continue;
        std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
        if (key == "ads") {
            if (value == "instant") o.mode = AdMode::Instant;
            else if (value == "video") o.mode = AdMode::Video;
            else if (value == "decline") o.mode = AdMode::Decline;
            else if (value == "unavailable") o.mode = AdMode::Unavailable;
            else DebugLogger::Log(kEmbeddedSdkClass, "unknown ad mode (instant, video, decline, unavailable), keeping instant", "ads", value);
        } else if (key == "consent") {
            if (value == "ua") o.consent = ConsentType::UA;
            else if (value == "npa") o.consent = ConsentType::NPA;
            else if (value == "pa") o.consent = ConsentType::PA;
            else if (value == "none") o.consent = ConsentType::NotRequired;
            else DebugLogger::Log(kEmbeddedSdkClass, "unknown consent state (ua, npa, pa, none)", "consent", value);
        } else if (key == "remote") {
            if (value == "fail") o.remoteFails = true;
            else if (value == "ok") o.remoteFails = false;
            else DebugLogger::Log(kEmbeddedSdkClass, "unknown remote setting (ok, fail)", "remote", value);
        }
    }
    return o;
}

EmbeddedSdk::EmbeddedSdk(Options options, VeskSettings settings) : mOptions(options), mSettings(settings) {
    mRuntime = engine::Runtime::Current();
    // Without a runtime there are no frame updates, and the clock moves only when Advance is
    // called directly.
    if (mRuntime) mRuntime->AddSystem(this, kSystemOrder);
    // The starting readiness is recorded without telling the host, which hears only of later
    // changes. In Instant mode this is true from the start.
    mLastReady = IsRewardedReady();
    DebugLogger::Log(kEmbeddedSdkClass, "created", "ads", ModeName(mOptions.mode));
}

EmbeddedSdk::~EmbeddedSdk() {
    // The stored runtime may have ended or been replaced by now, so the pointer is used only while
    // it is still the current one.
    if (mRuntime && engine::Runtime::Current() == mRuntime) mRuntime->RemoveSystem(this);
}

void EmbeddedSdk::SetPresenter(std::unique_ptr<SdkPresenter> presenter) { mPresenter = std::move(presenter); }

bool EmbeddedSdk::IsRewardedReady() const {
    switch (mOptions.mode) {
        case AdMode::Instant:
        case AdMode::Decline: return true;
        case AdMode::Unavailable: return false;
        // A video on screen blocks the next one, and so does the reload wait that follows a
        // rewarded video.
        case AdMode::Video: return !mVideo && mReloadLeft <= 0.0;
    }
    return false;
}

void EmbeddedSdk::NotifyReadiness() {
    bool ready = IsRewardedReady();
    if (ready == mLastReady) return;
    // Stored before the host is called, so a host that calls back into the SDK does not get the
    // same change reported again.
    mLastReady = ready;
    DebugLogger::Log(kEmbeddedSdkClass, "rewarded readiness", "isReady", ready);
    if (host()) host()->OnRewardedReadyChanged(ready);
}

void EmbeddedSdk::SetMode(AdMode mode) {
    mOptions.mode = mode;
    // Dropping the reload wait makes a switch to Video ready at once, unless a video is still on
    // screen.
    mReloadLeft = 0.0;
    DebugLogger::Log(kEmbeddedSdkClass, "SetMode", "ads", ModeName(mode));
    NotifyReadiness();
}

void EmbeddedSdk::ShowRewarded(const std::string& location, std::function<void(bool)> onComplete) {
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!onComplete) onComplete = [](bool) {};
    // Tested before the mode because SetMode can change the mode while a video plays on; a request
    // in Instant mode is then still refused.
    if (mVideo) {
        DebugLogger::Log(kEmbeddedSdkClass, "ShowRewarded while an ad is on screen, no reward", "location", location);
        onComplete(false);
        return;
    }
    switch (mOptions.mode) {
        case AdMode::Instant:
            DebugLogger::Log(kEmbeddedSdkClass, "ShowRewarded, rewarded at once", "location", location);
            onComplete(true);
            return;
        case AdMode::Decline:
            DebugLogger::Log(kEmbeddedSdkClass, "ShowRewarded, declined", "location", location);
            onComplete(false);
            return;
        case AdMode::Unavailable:
            DebugLogger::Log(kEmbeddedSdkClass, "ShowRewarded, no video ready", "location", location);
            onComplete(false);
            return;
        case AdMode::Video:
            // A video on screen was ruled out above, so only a running reload wait leads here.
            if (!IsRewardedReady()) {
                DebugLogger::Log(kEmbeddedSdkClass, "ShowRewarded, no video ready yet", "location", location);
                onComplete(false);
                return;
            }
            StartVideo(Video{.kind = SdkPresenter::VideoKind::Rewarded, .location = location, .onRewarded = std::move(onComplete)},
                       mSettings.rewardedVideoSeconds);
            return;
    }
}

void EmbeddedSdk::ShowInterstitial(const std::string& location, std::function<void()> onContinue) {
    if (!onContinue) onContinue = [] {};
    // Reload time is not consulted, so an interstitial can play while the next rewarded video is
    // still loading. During another video the caller simply continues.
    if (mOptions.mode != AdMode::Video || mVideo) {
        DebugLogger::Log(kEmbeddedSdkClass, "ShowInterstitial, continue at once", "location", location);
        onContinue();
        return;
    }
    StartVideo(Video{.kind = SdkPresenter::VideoKind::Interstitial, .location = location, .onContinue = std::move(onContinue)},
               mSettings.interstitialSeconds);
}

// Takes over the request and its callback. mVideo is filled before anyone is told, so readiness
// already reads false and a skip finds a video to end.
void EmbeddedSdk::StartVideo(Video video, double seconds) {
    DebugLogger::Log(kEmbeddedSdkClass, "video starts", "location", video.location);
    video.remaining = seconds;
    // Kind and location are copied out first because `video` is moved from below and the presenter
    // still needs them.
    auto kind = video.kind;
    std::string location = video.location;
    mVideo = std::move(video);
    NotifyReadiness();
    if (host()) host()->OnAdCoveringGame(true);
    // The skip callback holds `this`, so it must not be called once this object is gone.
    if (mPresenter) mPresenter->ShowVideo(kind, location, seconds, [this] { SkipVideo(); });
}

void EmbeddedSdk::FinishVideo(bool watchedToEnd) {
    // A skip arriving after the video has ended stops here, so the caller's callback is not run
    // twice.
    if (!mVideo) return;
    // The video is taken out and mVideo cleared before any callback, so a callback may start
    // another video without its state being overwritten here.
    Video v = std::move(*mVideo);
    mVideo.reset();
    if (mPresenter) mPresenter->HideVideo();
    // Set before the callbacks, so a rewarded request made from inside one already meets the
    // reload wait. Interstitials leave it alone.
    if (v.kind == SdkPresenter::VideoKind::Rewarded) mReloadLeft = mSettings.videoReloadSeconds;
    DebugLogger::Log(kEmbeddedSdkClass, watchedToEnd ? "video watched to the end" : "video skipped", "location", v.location);
    // The host learns that the game is uncovered before the caller's callback resumes the flow.
    if (host()) host()->OnAdCoveringGame(false);
    if (v.onRewarded) v.onRewarded(watchedToEnd);
    if (v.onContinue) v.onContinue();
    // After an interstitial this can report ready again. After a rewarded video the reload wait
    // normally keeps readiness false, and Advance reports it later.
    NotifyReadiness();
}

void EmbeddedSdk::SkipVideo() { FinishVideo(false); }

void EmbeddedSdk::Advance(double seconds) {
    if (seconds <= 0.0) return;
    mClock += seconds;
    // Reported once the clock reaches the configured delay, unless ReportRemoteFetch was called
    // earlier.
    if (!mRemoteReported && mClock >= mSettings.remoteFetchSeconds) ReportRemoteFetch(!mOptions.remoteFails);
    if (mVideo) {
        // Clamped so the presenter never gets a negative time: 0.3 s left and a 0.5 s step give 0,
        // and the video ends in this same step as watched.
        mVideo->remaining = std::max(0.0, mVideo->remaining - seconds);
        if (mPresenter) mPresenter->UpdateVideo(mVideo->remaining);
        if (mVideo->remaining <= 0.0) FinishVideo(true);
    } else if (mReloadLeft > 0.0) {
        mReloadLeft -= seconds;
        if (mReloadLeft <= 0.0) {
            mReloadLeft = 0.0;
            NotifyReadiness();
        }
    }
}

void EmbeddedSdk::OnUpdate() { Advance(engine::Time::DeltaTime()); }

void EmbeddedSdk::ReportRemoteFetch(bool success) {
    if (mRemoteReported) return;
    // Set before the host call, so a nested report returns at once.
    mRemoteReported = true;
    DebugLogger::Log(kEmbeddedSdkClass, "remote configuration fetched", "success", success);
    if (host()) host()->OnRemoteFetchCompleted(success);
}

void EmbeddedSdk::ShowBanner() {
    ++mBannerRequests;
    DebugLogger::Log(kEmbeddedSdkClass, "ShowBanner (no banner in this build)");
}

void EmbeddedSdk::LogEvent(int targets, const std::string& eventName, const AnalyticsParams& params, bool timed,
                           bool internal) {
    AnalyticsSink::Instance().Record(eventName, params);
}

void EmbeddedSdk::MissionStarted(int32_t missionID, const AnalyticsParams& params) {
    // The mission id goes in first, followed by the caller's parameters in their own order.
    AnalyticsParams all{{"missionID", missionID}};
    for (const auto& [key, value] : params) all.Add(key, value);
    AnalyticsSink::Instance().Record("missionStarted", all);
}

void EmbeddedSdk::MissionComplete(const AnalyticsParams& params) { AnalyticsSink::Instance().Record("missionCompleted", params); }

void EmbeddedSdk::ShowNotice(std::string kind, std::string titleKey, std::string titleFallback, std::string bodyKey,
                             std::string bodyFallback, const char* url) {
    // Texts are resolved now, so a kept notice stays in the language it was shown in.
    Notice n{std::move(kind), Text(titleKey, titleFallback), Text(bodyKey, bodyFallback)};
    // The address goes on a line of its own; null or empty leaves the body unchanged.
    if (url && *url) n.body += std::string("\n") + url;
    DebugLogger::Log(kEmbeddedSdkClass, "notice", n.kind, n.body);
    if (mPresenter) mPresenter->ShowNotice(n.title, n.body, mSettings.noticeSeconds);
    // Kept even without a presenter, and last because the move empties `n`.
    mNotices.push_back(std::move(n));
}

void EmbeddedSdk::ShowRateUs() {
    ShowNotice("rateUs", "notice_rate_title", "Enjoying the salon?", "notice_rate_body",
               "Thank you for playing! You can rate us on the store page:", mSettings.storePageUrl);
}

namespace {
// Opens one of the game's pages beside the game where the platform can (a browser tab).
bool OpenPage(const char* address) {
    engine::Runtime* rt = engine::Runtime::Current();
    // False without a runtime, for a null or empty address, or when the platform does not open the
    // page.
    return rt && address && *address && rt->platform().OpenAddress(address);
}
}  // namespace

void EmbeddedSdk::ShowPrivacySettings() {
    // The result is not needed, as the notice reads the same either way.
    OpenPage(mSettings.privacySettingsUrl);
    ShowNotice("privacySettings", "privacy_settings", "Privacy settings", "notice_privacy_settings_body",
               "This version shows no personalised ads and sends nothing over the network. Details:",
               mSettings.privacySettingsUrl);
}

void EmbeddedSdk::ShowPrivacyPolicy() {
    const bool opened = OpenPage(mSettings.privacyPolicyUrl);
    // `opened` picks both the key and the fallback, so the two wordings agree.
    ShowNotice("privacyPolicy", "privacy_policy", "Privacy policy", opened ? "notice_page_opened" : "notice_page_body",
               opened ? "It opens in a new tab:" : "Read it on our website:", mSettings.privacyPolicyUrl);
}

void EmbeddedSdk::ShowTermsOfUse() {
    const bool opened = OpenPage(mSettings.termsOfUseUrl);
    ShowNotice("termsOfUse", "terms_of_use", "Terms of use", opened ? "notice_page_opened" : "notice_page_body",
               opened ? "It opens in a new tab:" : "Read it on our website:", mSettings.termsOfUseUrl);
}

