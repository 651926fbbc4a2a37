/*
 * Stands between the game and whichever publisher SDK is in place. Calls go down from the facades
 * through the single manager to the SDK, and the SDK's reports come back through the host
 * interface, where they are stored if needed and raised as events. The manager owns both the SDK
 * and the events, so the SDK can be exchanged without subscribers noticing. Ad callbacks pass
 * through a guard that lets the first report through and drops the rest.
 */
#include "game/services/VeskManager.h"

#include <memory>

#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kVeskManagerClass = "VeskManager";
}

VeskManager& VeskManager::Instance() { return engine::Single<VeskManager>::Get(); }

VeskManager::VeskManager() {
    std::vector<std::string> args;
    // Without a current runtime the argument list stays empty and the options are made from that.
    if (auto* rt = engine::Runtime::Current()) args = rt->config().gameArgs;
    auto embedded = std::make_unique<EmbeddedSdk>(EmbeddedSdk::Options::FromArgs(args));
    embedded->SetPresenter(CreateSimulatedAdOverlay());
    // A plain pointer to the same object, taken before ownership moves to mSdk; it must never be
    // deleted and is valid only as long as mSdk holds that SDK.
    mEmbedded = embedded.get();
    mSdk = std::move(embedded);
    mSdk->SetHost(this);
}

VeskManager::~VeskManager() {
    // Detaches first, since the SDK is itself destroyed after this body and must not report to a
    // manager that is being taken apart.
    if (mSdk) mSdk->SetHost(nullptr);
}

// A null SDK is refused, so mSdk is always set for the methods that use it unchecked. The old SDK
// loses its host before the assignment destroys it, and the new one gets its host last, when
// mEmbedded already matches it.
void VeskManager::UseSdk(std::unique_ptr<PublisherSdk> sdk) {
    if (!sdk) return;
    if (mSdk) mSdk->SetHost(nullptr);
    mSdk = std::move(sdk);
    // Gives nullptr for any other kind of SDK, which is how SetAdMode knows to ignore the call.
    mEmbedded = dynamic_cast<EmbeddedSdk*>(mSdk.get());
    mSdk->SetHost(this);
}

void VeskManager::SetAdMode(AdMode mode) {
    if (mEmbedded) mEmbedded->SetMode(mode);
    else DebugLogger::Log(kVeskManagerClass, "SetAdMode ignored: the SDK in use is not the embedded one");
}

bool VeskManager::IsRewardAdReady() const { return mSdk->IsRewardedReady(); }

void VeskManager::ShowRewardingAd(const std::string& location, std::function<void(bool)> onComplete) {
    DebugLogger::Log(kVeskManagerClass, "ShowRewardingAd", "location", location);
    // The game relies on exactly one call; a second report from the SDK is dropped.
    auto called = std::make_shared<bool>(false);
    mSdk->ShowRewarded(location, [called, location, cb = std::move(onComplete)](bool shouldReward) {
        if (*called) {
            DebugLogger::Log(kVeskManagerClass, "ShowRewardingAd: second report ignored", "location", location);
            return;
        }
        *called = true;
        DebugLogger::Log(kVeskManagerClass, "ShowRewardingAd -> done", "shouldReward", shouldReward);
        if (cb) cb(shouldReward);
    });
}

void VeskManager::ShowInterstitialAd(const std::string& location, std::function<void()> onContinueAction) {
    DebugLogger::Log(kVeskManagerClass, "ShowInterstitialAd", "location", location);
    // The same guard as for rewarded videos. There is no result to pass on, as the game continues
    // in either case.
    auto called = std::make_shared<bool>(false);
    mSdk->ShowInterstitial(location, [called, location, cb = std::move(onContinueAction)] {
        if (*called) {
            DebugLogger::Log(kVeskManagerClass, "ShowInterstitialAd: second report ignored", "location", location);
            return;
        }
        *called = true;
        if (cb) cb();
    });
}

void VeskManager::ShowRateUsPopup() {
    DebugLogger::Log(kVeskManagerClass, "ShowRateUsPopup");
    mSdk->ShowRateUs();
}

bool VeskManager::ShouldShowPrivacySettings() const {
    ConsentType c = mSdk->Consent();
    return c == ConsentType::UA || c == ConsentType::NPA;
}

void VeskManager::ShowPrivacySettings() {
    DebugLogger::Log(kVeskManagerClass, "ShowPrivacySettings");
    mSdk->ShowPrivacySettings();
}

void VeskManager::ShowPrivacyPolicy() {
    DebugLogger::Log(kVeskManagerClass, "ShowPrivacyPolicy");
    mSdk->ShowPrivacyPolicy();
}

void VeskManager::ShowTermsOfUse() {
    DebugLogger::Log(kVeskManagerClass, "ShowTermsOfUse");
    mSdk->ShowTermsOfUse();
}

void VeskManager::OnRewardedReadyChanged(bool isReady) { RewardedReadyEvent.Raise(isReady); }

void VeskManager::OnRemoteFetchCompleted(bool success) {
    // Stored before the event is raised, so handlers can already read it, and whoever subscribes
    // too late for the event can ask RemoteFetchResult. A failed fetch stores false, which differs
    // from the empty value before any report.
    mRemoteResult = success;
    RemoteFetchCompletedEvent.Raise(success);
}

void VeskManager::OnBannerStatusChanged(int height) { BannerStatusEvent.Raise(height); }

void VeskManager::OnAdCoveringGame(bool covering) {
    // Set before the event, so a handler that asks IsAdPlaying gets the new state.
    mAdPlaying = covering;
    OnPauseGameMusic.Raise(covering);
}

// ---- Facades ------------------------------------------------------------------------------------

bool VeskRewardedAds::IsReady() { return VeskManager::Instance().IsRewardAdReady(); }
// The event belongs to the manager and not to the SDK, so a subscription made here stays valid
// after UseSdk.
engine::Event<bool>& VeskRewardedAds::ReadyEvent() { return VeskManager::Instance().RewardedReadyEvent; }

void VeskInterstitials::Show(const std::string& location, std::function<void()> onContinueAction) {
    VeskManager::Instance().ShowInterstitialAd(location, std::move(onContinueAction));
}

void VeskBanners::Show() {
    DebugLogger::Log("VeskBanners", "Show");
    VeskManager::Instance().sdk().ShowBanner();
}
engine::Event<int>& VeskBanners::OnStatusChangeEvent() { return VeskManager::Instance().BannerStatusEvent; }

void VeskAnalytics::LogEvent(int targets, const std::string& eventName, const AnalyticsParams& params, bool timed,
                             bool internal) {
    // The SDK is looked up on each call and not kept, so events go to the new one as soon as
    // UseSdk has exchanged it.
    VeskManager::Instance().sdk().LogEvent(targets, eventName, params, timed, internal);
}
engine::Event<bool>& VeskAnalytics::OnRemoteFetchCompletedEvent() {
    return VeskManager::Instance().RemoteFetchCompletedEvent;
}

namespace VeskGameProgression::FirebaseEvents {
// Only forwards; the open flag and the mission number are kept by VeskAnalyticsManager, so a
// direct call here would leave them unchanged.
void MissionStarted(int32_t missionID, const AnalyticsParams& additionalParams) {
    VeskManager::Instance().sdk().MissionStarted(missionID, additionalParams);
}
void MissionComplete(const AnalyticsParams& additionalParams) {
    VeskManager::Instance().sdk().MissionComplete(additionalParams);
}
}  // namespace VeskGameProgression::FirebaseEvents
