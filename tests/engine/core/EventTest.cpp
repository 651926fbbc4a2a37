/*
 * Checks an event whose handlers stay connected as long as the Subscription returned by Subscribe:
 * resetting it or letting it leave scope removes the handler. Raising calls handlers in
 * subscription order, and they may change the list or raise again meanwhile. A subscription may
 * also outlive its event.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using engine::Event;
using engine::Subscription;

TEST(Event, RaisesInSubscriptionOrderAndStopsAfterReset) {
    Event<int> e;
    std::vector<int> seen;
    auto a = e.Subscribe([&](int v) { seen.push_back(v * 10 + 1); });
    auto b = e.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
    e.Raise(1);
    a.Reset();
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{11, 12, 22}));
}

TEST(Event, SubscriptionLeavingScopeUnsubscribes) {
    Event<> e;
    int n = 0;
    {
        auto s = e.Subscribe([&] { ++n; });
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(Event, HandlerMaySubscribeUnsubscribeAndRaiseDuringDispatch) {
    Event<int> e;
    std::vector<std::string> log;
    Subscription late, second;
    auto first = e.Subscribe([&](int depth) {
        log.push_back("first" + std::to_string(depth));
        if (depth == 0) {
            second.Reset();  // removed before its turn: not called by this raise
            late = e.Subscribe([&](int d) { log.push_back("late" + std::to_string(d)); });
            e.Raise(1);  // re-entrant raise sees the new handler
        }
    });
    second = e.Subscribe([&](int d) { log.push_back("second" + std::to_string(d)); });
    // Raise(0) calls first, which drops second, adds late and raises 1; that inner raise reaches
    // first and late. late never sees 0, because it joined after the outer raise had begun.
    e.Raise(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first0", "first1", "late1"}));
}

TEST(Event, HandlerMayUnsubscribeItself) {
    Event<> e;
    int n = 0;
    Subscription self;
    self = e.Subscribe([&] { ++n; self.Reset(); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(n, 1);
}

TEST(Event, SubscriptionOutlivingEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
        EXPECT_TRUE(s.Connected());
    }
    EXPECT_FALSE(s.Connected());
    s.Reset();
}
