/*
 * Checks that one seed replays the same mix of integer and float draws, and that ranges keep to
 * their bounds; Seed comes before the draws because the generator's state is shared.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using namespace engine;

TEST(Random, SameSeedGivesTheSameDraws) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? Random::Value() : static_cast<float>(Random::Range(0, 6)));
        return v;
    };
    Random::Seed(42);
    auto a = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), a);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 6);  // 0 to 5, as for a skin colour
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
        float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // With 2000 draws a value missing by chance is practically impossible.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(Random::Range(3, 3), 3);  // empty range: the lower bound
}
