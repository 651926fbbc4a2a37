// The colour-mixing rules the hub's mixing request relies on: combinations, the mix, the goal
// among the unlocked powders and the goal as shown.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "game/phases/ColorMixingController.h"
#include "support/CoreTestRuntime.h"

// Checks the static mixing functions on literal values, and the drawing of a goal on a real
// component. Powders are grouped into combinations, one combination is drawn, its colours are
// averaged, and the component keeps the result for later comparison. The goal test needs a runtime
// and stored progress; the others need neither.
TEST(ColorMixingController, CombinationsOfEachSizeInIndexOrder) {
    const std::vector<Powder> five{Powder::Peach, Powder::Pink, Powder::Lavender, Powder::Pastel_Blue, Powder::Neon_Yellow};
    struct Case { int n; size_t count; };
    // Size 0 asks for sizes one to four together: 5 + 10 + 10 + 5 = 30, without the single mix of
    // all five.
    for (Case c : {Case{1, 5}, Case{2, 10}, Case{3, 10}, Case{4, 5}, Case{0, 30}})
        EXPECT_EQ(ColorMixingController::GenerateAllPossibleColorCombinations(five, c.n).size(), c.count) << c.n;
    auto pairs = ColorMixingController::GenerateAllPossibleColorCombinations(five, 2);
    EXPECT_EQ(pairs[0].MixedPowders, (std::vector<Powder>{Powder::Peach, Powder::Pink}));
    EXPECT_EQ(pairs[1].MixedPowders, (std::vector<Powder>{Powder::Peach, Powder::Lavender}));
    EXPECT_EQ(pairs.back().MixedPowders, (std::vector<Powder>{Powder::Pastel_Blue, Powder::Neon_Yellow}));
}

TEST(ColorMixingController, AMixIsThePlainAverage) {
    // An empty list gives opaque black instead of a division by zero.
    EXPECT_EQ(ColorMixingController::MixColors({}), glm::vec4(0, 0, 0, 1));
    // Alpha is averaged like the other channels: (1 + 1 + 0.5) / 3 = 0.833.
    glm::vec4 m = ColorMixingController::MixColors({{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 0.5f}});
    EXPECT_NEAR(m.r, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(m.a, 2.5f / 3, 1e-6f);
    EXPECT_EQ(ColorMixingController::GetColor(Powder::Classic_White), glm::vec4(1));
}

TEST(ColorMixingController, TheGoalMixesUpToFourUnlockedPowders) {
    struct Case { const char* progress; size_t powders; };
    // Level 1 has Peach and Pink; level 5 adds Lavender; level 11 Pastel Blue; level 27 has seven.
    for (Case c : {Case{R"({"currentLevel":2})", 2}, Case{R"({"currentLevel":5})", 3}, Case{R"({"currentLevel":11})", 4},
                   Case{R"({"currentLevel":27})", 4}}) {
        auto rt = coretest::MakeRuntime();
        engine::PlayerPrefs::SetString("progress", c.progress);
        auto& mixing = engine::CreateGameObject("ColorMixingController").AddComponent<ColorMixingController>();
        MixedColorResult goal = mixing.CreateNewRandomColorGoal();
        EXPECT_EQ(goal.MixedPowders.size(), c.powders) << c.progress;
        EXPECT_EQ(mixing.MixColorGoal, goal.ResultingColor);
        EXPECT_EQ(mixing.GetCurrentColorsGoal(), goal.MixedPowdersColors);
        // Picking the goal's powders in any order matches; the shown colour is a little less saturated.
        std::vector<glm::vec4> reversed(goal.MixedPowdersColors.rbegin(), goal.MixedPowdersColors.rend());
        // Adding floats in another order can round differently, so the squared distance is held
        // under 1e-10 (1e-5 in length) instead of asking for equality.
        glm::vec4 d = ColorMixingController::MixColors(reversed) - mixing.MixColorGoal;
        EXPECT_LT(glm::dot(d, d), 1e-10f);
        // Singletons are cleared between rounds so that no state from one level reaches the next.
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

TEST(ColorMixingController, RequestsOutsideTheRulesAreRefusedWithoutAResult) {
    auto five = std::vector<Powder>{Powder::Peach, Powder::Pink, Powder::Lavender, Powder::Pastel_Blue, Powder::Neon_Yellow};
    // Five is refused although five powders are offered, and two is refused when there is one
    // powder; an empty list marks the refusal.
    EXPECT_TRUE(ColorMixingController::GetRandomColorFromCombinations(five, 5).MixedPowders.empty());
    EXPECT_TRUE(ColorMixingController::GetRandomColorFromCombinations({Powder::Peach}, 2).MixedPowders.empty());
}

TEST(ColorMixingController, DesaturatingLowersOnlyTheSaturation) {
    // Saturation falls from 1 to 0.95 while the value stays 1, so green and blue rise to 0.05;
    // alpha comes back as 1 whatever went in.
    glm::vec4 red = ColorMixingController::DesaturateColor({1, 0, 0, 0.3f}, 0.05f);
    EXPECT_NEAR(red.r, 1.0f, 1e-5f);
    EXPECT_NEAR(red.g, 0.05f, 1e-5f);
    EXPECT_NEAR(red.b, 0.05f, 1e-5f);
    EXPECT_EQ(red.a, 1.0f);
    // Grey has no saturation to lose: a saturation of -0.05 would lift green to 0.42.
    glm::vec4 grey = ColorMixingController::DesaturateColor({0.4f, 0.4f, 0.4f, 1}, 0.05f);
    EXPECT_NEAR(grey.g, 0.4f, 1e-6f);
    glm::vec4 teal = ColorMixingController::DesaturateColor({0.2f, 0.8f, 0.6f, 1}, 1.0f);
    EXPECT_NEAR(teal.r, 0.8f, 1e-5f);  // fully desaturated: the value everywhere
    EXPECT_NEAR(teal.b, 0.8f, 1e-5f);
}
