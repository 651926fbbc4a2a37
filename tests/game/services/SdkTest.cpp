// The SDK wrapper over the embedded SDK: the four ad behaviours (reward at once, simulated
// video with skip, decline, no video), the readiness event, interstitials, the game arguments
// that pick the behaviour, the rating and privacy notices with their addresses, the banner,
// and the wrapper's promise that a completion callback runs once.
#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

// Exercises VeskManager and its static fronts over the embedded SDK, and once over a replacement
// SDK that misbehaves. A test makes a runtime, sets an ad mode or passes game arguments, requests
// an ad, and steps the runtime when the mode simulates a video. Recorder collects readiness and
// music-pause events in order, so it must exist before the action under test. The manager is a
// singleton, so looping tests reset the runtime and destroy the singletons to get a new one on
// each pass.
struct Recorder {
    std::vector<bool> readiness;
    std::vector<bool> musicPaused;
    // Declared after the two lists and therefore destroyed before them, so no event can be written
    // to a list that is already gone. The handlers capture this, so a Recorder must stay where it
    // was built.
    engine::Subscriptions subs;
    Recorder() {
        subs += VeskRewardedAds::ReadyEvent().Subscribe([this](bool r) { readiness.push_back(r); });
        subs += VeskManager::Instance().OnPauseGameMusic.Subscribe([this](bool p) { musicPaused.push_back(p); });
    }
};

TEST(VeskManager, EachAdModeAnswersAsItSays) {
    struct Case {
        AdMode mode;
        bool ready;
        std::vector<bool> callbacks;  // what ShowRewardingAd reported, at once
    };
    // Ready does not mean rewarded: Decline reports a video as ready and still answers false.
    // Unavailable also answers false, so the caller gets its callback even without a video.
    const Case cases[] = {
        {AdMode::Instant, true, {true}},
        {AdMode::Decline, true, {false}},
        {AdMode::Unavailable, false, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto rt = MakeRuntime();
        VeskManager::Instance().SetAdMode(c.mode);
        EXPECT_EQ(VeskManager::Instance().IsRewardAdReady(), c.ready);
        EXPECT_EQ(VeskRewardedAds::IsReady(), c.ready);
        std::vector<bool> got;
        VeskManager::Instance().ShowRewardingAd("doubleCoins", [&](bool r) { got.push_back(r); });
        // Compared without stepping the runtime, so these modes have to answer inside the call
        // itself.
        EXPECT_EQ(got, c.callbacks);
        int continued = 0;
        VeskInterstitials::Show("postLevel", [&] { ++continued; });
        EXPECT_EQ(continued, 1);  // no ad in these modes: the game goes on at once
        EXPECT_FALSE(VeskManager::Instance().IsAdPlaying());
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

TEST(VeskManager, ReadinessEventIsRaisedOnlyWhenReadinessChanges) {
    auto rt = MakeRuntime();
    Recorder rec;
    VeskManager::Instance().SetAdMode(AdMode::Decline);      // ready -> ready
    VeskManager::Instance().SetAdMode(AdMode::Unavailable);  // ready -> not
    VeskManager::Instance().SetAdMode(AdMode::Unavailable);  // no change
    VeskManager::Instance().SetAdMode(AdMode::Instant);      // not -> ready
    // The run starts in Instant, which is ready. Of the four calls, only the second and the fourth
    // change readiness, giving false and then true.
    EXPECT_EQ(rec.readiness, (std::vector<bool>{false, true}));
}

TEST(VeskManager, SimulatedVideoRewardsAtItsEndAndPausesTheMusic) {
    auto rt = MakeRuntime();
    Recorder rec;
    VeskManager::Instance().SetAdMode(AdMode::Video);
    EmbeddedSdk& sdk = *VeskManager::Instance().embedded();
    std::vector<bool> got;
    VeskManager::Instance().ShowRewardingAd("vipLevel", [&](bool r) { got.push_back(r); });

    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(sdk.VideoShowing());
    EXPECT_EQ(sdk.VideoLocation(), "vipLevel");
    EXPECT_TRUE(VeskManager::Instance().IsAdPlaying());
    EXPECT_EQ(rec.musicPaused, std::vector<bool>{true});
    // Switching from Instant to Video keeps readiness true and raises nothing; the single false
    // comes from the video starting to play.
    EXPECT_EQ(rec.readiness, std::vector<bool>{false});

    // Stops half a second before the end, to show that the reward does not come early.
    servicestest::StepSeconds(*rt, sdk.settings().rewardedVideoSeconds - 0.5);
    EXPECT_TRUE(got.empty());
    // The tolerance allows for the step count being rounded to whole frames.
    EXPECT_NEAR(sdk.VideoRemaining(), 0.5, 0.05);
    // Crosses the end of the video by about a tenth of a second.
    servicestest::StepSeconds(*rt, 0.6);
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_FALSE(sdk.VideoShowing());
    EXPECT_EQ(rec.musicPaused, (std::vector<bool>{true, false}));

    // The next video is ready a little later, and the game hears of it.
    EXPECT_FALSE(VeskManager::Instance().IsRewardAdReady());
    servicestest::StepSeconds(*rt, sdk.settings().videoReloadSeconds + 0.1);
    EXPECT_TRUE(VeskManager::Instance().IsRewardAdReady());
    // Readiness turned false when the video started and true after the reload; the end of the
    // video itself raised no event.
    EXPECT_EQ(rec.readiness, (std::vector<bool>{false, true}));
    servicestest::StepSeconds(*rt, 10.0);
    EXPECT_EQ(got.size(), 1u);  // called once, never again
}

TEST(VeskManager, SkippingTheSimulatedVideoGivesNoReward) {
    auto rt = MakeRuntime();
    VeskManager::Instance().SetAdMode(AdMode::Video);
    EmbeddedSdk& sdk = *VeskManager::Instance().embedded();
    std::vector<bool> got, second;
    VeskManager::Instance().ShowRewardingAd("tryNail", [&](bool r) { got.push_back(r); });
    // A second request while the first plays is refused at once; the first goes on.
    VeskManager::Instance().ShowRewardingAd("tryPowder", [&](bool r) { second.push_back(r); });
    // The refusal arrives inside the call, so the second caller is not left waiting and the first
    // callback is neither replaced nor answered.
    EXPECT_EQ(second, std::vector<bool>{false});
    servicestest::StepSeconds(*rt, 1.0);
    sdk.SkipVideo();
    // Skipping answers at once, without another frame.
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(VeskManager::Instance().IsAdPlaying());
    servicestest::StepSeconds(*rt, 10.0);
    // The ten seconds go well past the usual end of the video, where a timer left running would
    // have answered a second time.
    EXPECT_EQ(got.size(), 1u);
}

TEST(VeskManager, SimulatedInterstitialContinuesWhenItCloses) {
    auto rt = MakeRuntime();
    VeskManager::Instance().SetAdMode(AdMode::Video);
    EmbeddedSdk& sdk = *VeskManager::Instance().embedded();
    int continued = 0;
    VeskManager::Instance().ShowInterstitialAd("wheelNoThanks", [&] { ++continued; });
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(sdk.VideoShowing());
    EXPECT_FALSE(VeskManager::Instance().IsRewardAdReady());  // nothing else can be shown meanwhile
    servicestest::StepSeconds(*rt, sdk.settings().interstitialSeconds + 0.1);
    EXPECT_EQ(continued, 1);
    // Differs from a rewarded video, which stays unready until videoReloadSeconds have passed.
    EXPECT_TRUE(VeskManager::Instance().IsRewardAdReady());  // no reload wait after an interstitial

    VeskManager::Instance().ShowInterstitialAd("stencilsSelected", [&] { ++continued; });
    sdk.SkipVideo();  // closing early still lets the game go on
    // The counter goes from 1 to 2 without a step, so SkipVideo runs the continuation itself.
    EXPECT_EQ(continued, 2);
}

TEST(VeskManager, GameArgumentsPickTheBehaviour) {
    struct Case {
        std::vector<std::string> args;
        AdMode mode;
        bool privacyButton;
    };
    // The consent values "ua" and "npa" bring up the privacy button, while "pa" or no consent
    // argument leaves it hidden. The position of an argument does not matter, as the row starting
    // with "lang=ja" shows.
    const Case cases[] = {
        {{}, AdMode::Instant, false},
        {{"ads=video"}, AdMode::Video, false},
        {{"ads=decline", "consent=ua"}, AdMode::Decline, true},
        {{"lang=ja", "ads=unavailable", "consent=npa"}, AdMode::Unavailable, true},
        {{"ads=sometimes", "consent=pa"}, AdMode::Instant, false},  // unknown value: logged, default kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        auto rt = MakeRuntime({.gameArgs = c.args});
        // Asserted because the next line reads the mode through this pointer, which is null when
        // another SDK is in use.
        ASSERT_NE(VeskManager::Instance().embedded(), nullptr);
        EXPECT_EQ(VeskManager::Instance().embedded()->mode(), c.mode);
        EXPECT_EQ(VeskManager::Instance().ShouldShowPrivacySettings(), c.privacyButton);
        rt.reset();
        // Without this the next pass would meet the old manager, which has already taken its mode
        // from the earlier arguments.
        engine::Singletons::DestroyAll();
    }
}

TEST(VeskManager, RatingAndPrivacyPagesShowANoticeWithTheirAddress) {
    auto rt = MakeRuntime();
    VeskManager& vm = VeskManager::Instance();
    vm.ShowRateUsPopup();
    vm.ShowPrivacySettings();
    vm.ShowPrivacyPolicy();
    vm.ShowTermsOfUse();
    const auto& notices = vm.embedded()->Notices();
    // Guards the indexing below; the notices are kept in the order of the four calls above.
    ASSERT_EQ(notices.size(), 4u);
    const VeskSettings& s = vm.embedded()->settings();
    const std::pair<const char*, const char*> expected[] = {
        {"rateUs", s.storePageUrl},
        {"privacySettings", s.privacySettingsUrl},
        {"privacyPolicy", s.privacyPolicyUrl},
        {"termsOfUse", s.termsOfUseUrl},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(notices[i].kind, expected[i].first);
        // The address may stand anywhere in the body, so the wording around it can change freely.
        EXPECT_NE(notices[i].body.find(expected[i].second), std::string::npos) << notices[i].body;
        EXPECT_FALSE(notices[i].title.empty());
    }
}

TEST(VeskBanners, ShowAsksTheSdkForTheBanner) {
    auto rt = MakeRuntime();
    VeskBanners::Show();
    EXPECT_EQ(VeskManager::Instance().embedded()->BannerRequests(), 1);
}

// An SDK that reports every video twice, as a faulty network SDK might.
class StutteringSdk final : public PublisherSdk {
public:
    // Reports ready, so readiness gives the wrapper no reason to turn the request down.
    bool IsRewardedReady() const override { return true; }
    // The two answers contradict each other on purpose: a wrapper that kept the last one, or
    // passed both on, would give a different result from the single true expected below.
    void ShowRewarded(const std::string&, std::function<void(bool)> cb) override {
        cb(true);
        cb(false);
    }
    void ShowInterstitial(const std::string&, std::function<void()> cb) override {
        cb();
        cb();
    }
    void ShowBanner() override {}
    void LogEvent(int, const std::string&, const AnalyticsParams&, bool, bool) override {}
    void MissionStarted(int32_t, const AnalyticsParams&) override {}
    void MissionComplete(const AnalyticsParams&) override {}
    void ShowRateUs() override {}
    // The embedded SDK hides the privacy button by default, so a visible button in the test shows
    // that the wrapper asks the SDK now installed.
    ConsentType Consent() const override { return ConsentType::UA; }
    void ShowPrivacySettings() override {}
    void ShowPrivacyPolicy() override {}
    void ShowTermsOfUse() override {}
};

TEST(VeskManager, ACallbackIsCalledOnceWhateverTheSdkDoes) {
    auto rt = MakeRuntime();
    // Ownership passes to the manager. From here embedded() returns null, so code that relies on
    // the embedded SDK must check for that.
    VeskManager::Instance().UseSdk(std::make_unique<StutteringSdk>());
    EXPECT_EQ(VeskManager::Instance().embedded(), nullptr);
    std::vector<bool> got;
    int continued = 0;
    VeskManager::Instance().ShowRewardingAd("x", [&](bool r) { got.push_back(r); });
    VeskManager::Instance().ShowInterstitialAd("y", [&] { ++continued; });
    // The first answer counts and the later false is swallowed.
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(VeskManager::Instance().ShouldShowPrivacySettings());
}

}  // namespace
