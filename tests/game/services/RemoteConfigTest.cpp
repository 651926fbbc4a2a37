// The remote-configuration relay: raised once per run, on success and on failure, also when
// the SDK reported before the relay was made; and the embedded SDK's own report after start-up.
#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "game/services/RemoteConfigHelper.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

// Sends remote-fetch reports to the helper by raising the SDK event, by calling ReportRemoteFetch
// or by letting the embedded SDK's own delay run out, and counts how often OnRemoteReady follows.
// The counter is made before the helper is first asked for, so an event raised while the helper is
// being created is counted too. Helper and SDK are singletons, so the looping tests destroy them
// between passes.
struct ReadyCounter {
    int raised = 0;
    engine::Subscription sub = Lumo_RemoteConfigHelper::OnRemoteReady.Subscribe([this] { ++raised; });
};

TEST(Lumo_RemoteConfigHelper, TheFirstReportCountsAndIsRaisedOnce) {
    struct Case {
        std::vector<bool> reports;
        bool ready;
    };
    // Later reports are ignored even when they disagree: false then true leaves IsRemoteReady
    // false with one event raised.
    const Case cases[] = {{{true}, true}, {{false}, false}, {{false, true}, false}, {{true, false, true}, true}};
    for (const Case& c : cases) {
        auto rt = MakeRuntime();
        ReadyCounter counter;
        Lumo_RemoteConfigHelper& helper = Lumo_RemoteConfigHelper::Instance();
        EXPECT_FALSE(helper.triggered);
        for (bool r : c.reports) VeskAnalytics::OnRemoteFetchCompletedEvent().Raise(r);
        EXPECT_TRUE(helper.triggered);
        EXPECT_EQ(helper.IsRemoteReady, c.ready);
        EXPECT_EQ(counter.raised, 1);
        // Unsubscribes first, then ends the run, then drops the singletons, so the next pass
        // starts with a new helper whose triggered flag is false.
        counter.sub.Reset();
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

TEST(Lumo_RemoteConfigHelper, AReportBeforeTheHelperExistsStillCounts) {
    auto rt = MakeRuntime();
    VeskManager::Instance().embedded()->ReportRemoteFetch(false);
    ReadyCounter counter;
    Lumo_RemoteConfigHelper& helper = Lumo_RemoteConfigHelper::Instance();
    EXPECT_TRUE(helper.triggered);
    EXPECT_FALSE(helper.IsRemoteReady);
    EXPECT_EQ(counter.raised, 1);
}

TEST(Lumo_RemoteConfigHelper, TheEmbeddedSdkReportsShortlyAfterStartUp) {
    for (bool fail : {false, true}) {
        auto rt = MakeRuntime({.gameArgs = {fail ? "remote=fail" : "remote=ok"}});
        ReadyCounter counter;
        Lumo_RemoteConfigHelper& helper = Lumo_RemoteConfigHelper::Instance();
        double wait = VeskManager::Instance().embedded()->settings().remoteFetchSeconds;
        servicestest::StepSeconds(*rt, wait * 0.5);
        EXPECT_EQ(counter.raised, 0);
        // Half the wait has passed already, so this ends at one and a half times the delay, well
        // clear of frame rounding on either side of the report.
        servicestest::StepSeconds(*rt, wait);
        EXPECT_EQ(counter.raised, 1);
        EXPECT_EQ(helper.IsRemoteReady, !fail);
        servicestest::StepSeconds(*rt, 2.0);
        EXPECT_EQ(counter.raised, 1);
        counter.sub.Reset();
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

}  // namespace
