// The rewarded-video button pattern every offering screen uses: clickability follows readiness
// while the screen is shown, the three events carry their parameters in order, and the reward
// is granted only when the SDK says it is due (and after "rvWatched").
#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "engine/ui/Ui.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/RewardedVideoOffers.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

// Runs RewardedVideoOffers against the embedded SDK and observes it through the buttons'
// interactable flags, the events in AnalyticsSink and counters in the callbacks. The fixture
// supplies a runtime with UI, three buttons and overall level 110. A test picks an ad mode, calls
// OnShown, offers buttons with a placement and then watches or clicks. The ad mode decides whether
// the answer comes at once or after a simulated video that needs the runtime to be stepped.
const RvPlacement kDouble{.awardType = "coins", .awardName = "coins", .location = "doubleCoins"};

class RewardedVideoOffersTest : public ::testing::Test {
protected:
    // The order matters: the runtime comes first, then the UI system installed on it, then the
    // canvas that the buttons are placed under.
    void SetUp() override {
        rt = MakeRuntime();
        engine::UiSystem::Install(*rt);
        auto& canvas = engine::CreateGameObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        for (int i = 0; i < 3; ++i)
            buttons.push_back(&engine::CreateUiObject("btn" + std::to_string(i), &canvas.transform()).gameObject().AddComponent<engine::Button>());
        Progress::Instance().SetCurrentLevel(5);
        Progress::Instance().SetLevelMultiplier(1);  // overall level 110
    }
    // Copies the names sent so far, oldest first. Callers that take back() need at least one event
    // to have been sent.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (auto& e : AnalyticsSink::Instance().Events()) names.push_back(e.event);
        return names;
    }

    std::unique_ptr<engine::Runtime> rt;
    // Plain pointers to components owned by the scene; they are valid while the runtime lives and
    // their objects have not been destroyed.
    std::vector<engine::Button*> buttons;
    // Declared last and so destroyed first, which lets it drop its subscriptions while the runtime
    // still exists.
    RewardedVideoOffers offers;
};

TEST_F(RewardedVideoOffersTest, OfferedButtonsAreClickableExactlyWhileAVideoIsReady) {
    VeskManager::Instance().SetAdMode(AdMode::Unavailable);
    offers.OnShown();
    offers.Offer(buttons[0], kDouble);
    offers.Offer(buttons[1], {.awardType = "skins", .awardName = "WallB", .location = "wallUpgrade"});
    // Offering a button sets its state straight away from the current readiness, without waiting
    // for the next report.
    EXPECT_FALSE(buttons[0]->interactable);
    EXPECT_FALSE(buttons[1]->interactable);
    EXPECT_TRUE(buttons[2]->interactable);  // not offered: left alone

    VeskManager::Instance().SetAdMode(AdMode::Instant);  // readiness report: true
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_TRUE(buttons[1]->interactable);
    VeskManager::Instance().SetAdMode(AdMode::Unavailable);
    EXPECT_FALSE(buttons[0]->interactable);

    // Hidden: the list is emptied and readiness is no longer followed.
    offers.OnHidden();
    EXPECT_FALSE(offers.following());
    EXPECT_TRUE(offers.buttons().empty());
    VeskManager::Instance().SetAdMode(AdMode::Instant);
    // Readiness has just become true again, so a button that stays unclickable shows that OnHidden
    // really ended the following.
    EXPECT_FALSE(buttons[0]->interactable);

    // Shown again: the list starts empty; a destroyed button simply drops out.
    offers.OnShown();
    EXPECT_TRUE(offers.buttons().empty());
    offers.Track(buttons[2]);
    engine::Destroy(&buttons[2]->gameObject());
    // Destroy is completed by stepping the runtime; after that the list no longer holds the
    // button.
    rt->Step();
    EXPECT_TRUE(offers.buttons().empty());
    VeskManager::Instance().SetAdMode(AdMode::Unavailable);  // must not touch the destroyed button
}

TEST_F(RewardedVideoOffersTest, EventsCarryTheirParametersInOrder) {
    struct Case {
        AdMode mode;
        int64_t adReady;
        bool rewarded;
    };
    for (Case c : {Case{AdMode::Instant, 1, true}, Case{AdMode::Decline, 1, false}, Case{AdMode::Unavailable, 0, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        VeskManager::Instance().SetAdMode(c.mode);
        // The sink keeps the events of earlier passes, so this index marks where the current pass
        // begins.
        size_t first = AnalyticsSink::Instance().Events().size();
        offers.OnShown();
        offers.Offer(buttons[0], kDouble);
        int granted = 0, declined = 0;
        // The amount, 240, is expected only in the event sent after a rewarded video; the
        // impression and the click have no such parameter.
        offers.Watch(kDouble, [&] { ++granted; }, [&] { ++declined; }, 240);
        const auto& events = AnalyticsSink::Instance().Events();
        std::vector<const AnalyticsRecord*> mine;
        for (size_t i = first; i < events.size(); ++i) mine.push_back(&events[i]);
        // A rewarded pass sends impression, click and watched; the other two stop after the click.
        // Asserted because the lines below index into the list.
        ASSERT_EQ(mine.size(), c.rewarded ? 3u : 2u);
        const std::vector<std::string> withAdReady = {"lastMissionID", "awardType", "awardName", "location", "adReady"};
        EXPECT_EQ(mine[0]->event, "rvImpression");
        EXPECT_EQ(mine[0]->params.Keys(), withAdReady);
        EXPECT_EQ(mine[1]->event, "rvClicked");
        EXPECT_EQ(mine[1]->params.Keys(), withAdReady);
        // The placement leaves its offset at the default, so the overall level of 110 is reported
        // as 109, the mission before the current one.
        EXPECT_EQ(*mine[1]->params.Find("lastMissionID"), AnalyticsValue(int64_t{109}));
        EXPECT_EQ(*mine[1]->params.Find("location"), AnalyticsValue(std::string("doubleCoins")));
        EXPECT_EQ(*mine[1]->params.Find("adReady"), AnalyticsValue(c.adReady));
        if (c.rewarded) {
            EXPECT_EQ(mine[2]->event, "rvWatched");
            EXPECT_EQ(mine[2]->params.Keys(),
                      (std::vector<std::string>{"lastMissionID", "awardType", "awardName", "location", "amount"}));
            EXPECT_EQ(*mine[2]->params.Find("amount"), AnalyticsValue(int64_t{240}));
        }
        // Exactly one of the two callbacks runs in each pass, and a video that is unavailable
        // counts as declined.
        EXPECT_EQ(granted, c.rewarded ? 1 : 0);
        EXPECT_EQ(declined, c.rewarded ? 0 : 1);
        // Empties the button list, so the next pass does not start with this pass's button still
        // offered.
        offers.OnHidden();
    }
}

TEST_F(RewardedVideoOffersTest, AClickOnABoundButtonWatchesAndGrantsAfterTheVideo) {
    VeskManager::Instance().SetAdMode(AdMode::Video);
    offers.OnShown();
    const RvPlacement vip{.awardType = "vipLevel", .awardName = "startVip", .location = "vipLevel"};
    offers.Offer(buttons[0], vip);
    std::vector<std::string> order;
    // Records the newest event at the moment of the grant, which is how the test sees that
    // "rvWatched" had already been sent.
    auto sub = offers.BindClick(buttons[0], vip, [&] { order.push_back("granted:" + EventNames().back()); });
    buttons[0]->onClick.Invoke();
    // The click has only started the video; nothing may be granted before it ends.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(EventNames().back(), "rvClicked");
    EXPECT_FALSE(buttons[0]->interactable);  // the video playing makes readiness false
    // The extra tenth of a second carries the clock past the end of the video in spite of frame
    // rounding.
    servicestest::StepSeconds(*rt, VeskManager::Instance().embedded()->settings().rewardedVideoSeconds + 0.1);
    EXPECT_EQ(order, std::vector<std::string>{"granted:rvWatched"});  // watched is sent before the grant
    // With offset 0 the events carry the overall level itself.
    RewardedVideoOffers::SendImpression({.awardType = "nailTry", .awardName = "Coffin", .location = "tryNail", .lastMissionIdOffset = 0});
    // The same level of 110 that gives 109 with the default offset.
    EXPECT_EQ(*AnalyticsSink::Instance().Events().back().params.Find("lastMissionID"), AnalyticsValue(int64_t{110}));
}

TEST_F(RewardedVideoOffersTest, ARewardArrivingAfterTheScreenIsGoneIsDropped) {
    VeskManager::Instance().SetAdMode(AdMode::Video);
    int granted = 0;
    {
        RewardedVideoOffers shortLived;
        shortLived.OnShown();
        // The object is destroyed at the end of this block while the video is still playing, so
        // the SDK's later answer finds no offering screen.
        shortLived.Watch(kDouble, [&] { ++granted; });
    }
    servicestest::StepSeconds(*rt, VeskManager::Instance().embedded()->settings().rewardedVideoSeconds + 0.1);
    EXPECT_EQ(granted, 0);
}

}  // namespace
