// The haptics layer without a gamepad: impulses are counted by strength and the recent ones
// kept in a bounded history with their game time.
#include <gtest/gtest.h>

#include "engine/haptics/Haptics.h"

namespace {

TEST(Haptics, CountsImpulsesByStrengthAndKeepsABoundedHistory) {
    engine::Haptics& h = engine::Haptics::Get();
    EXPECT_FALSE(h.HasGamepad());  // no run, no window: never looks for one
    for (int i = 0; i < 300; ++i) h.Impulse(i % 3 == 0 ? engine::HapticImpact::Heavy : engine::HapticImpact::Light);
    h.Impulse(engine::HapticImpact::Medium);
    EXPECT_EQ(h.Count(engine::HapticImpact::Heavy), 100);
    EXPECT_EQ(h.Count(engine::HapticImpact::Light), 200);
    EXPECT_EQ(h.Count(engine::HapticImpact::Medium), 1);
    EXPECT_EQ(h.TotalCount(), 301);
    ASSERT_EQ(h.Recent().size(), h.settings().historySize);
    EXPECT_EQ(h.Recent().back().impact, engine::HapticImpact::Medium);
    h.ResetCounts();
    EXPECT_EQ(h.TotalCount(), 0);
    EXPECT_TRUE(h.Recent().empty());
}

}  // namespace
