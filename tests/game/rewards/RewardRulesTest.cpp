// The reward rules that need no screen: stars and coins of the scoring screen, the unlock bar's
// steps, the spin wheel's landing angle per prize, its first-spin rule and schedule, the rating
// levels, the tip jar's day text and the skip of tools the player already owns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Core.h"
#include "game/progress/Progress.h"
#include "game/rewards/RewardRules.h"
#include "support/CoreTestRuntime.h"

namespace {

class RewardRulesTest : public ::testing::Test {
protected:
    void SetUp() override { rt = coretest::MakeRuntime(); }
    std::unique_ptr<engine::Runtime> rt;
};

struct ScoreCase {
    int32_t currentLevel, levelMultiplier, starCounter;
    int stars;
    int32_t coins;
};

TEST_F(RewardRulesTest, StarsAndCoinsOfARegularLevel) {
    const ScoreCase cases[] = {
        {2, 0, 0, 3, 140},    // level 1 finished: three stars, 2 × (60 + 10)
        {11, 0, 0, 2, 220},   // level 10 with no request matched: two stars, 2 × (55 + 55)
        {11, 0, 1, 3, 230},   // the same with one match
        {1, 1, 0, 3, 1180},   // level 105 finished: the wrap, 2 × (60 + 5 × 106)
        {3, 0, 0, 3, 150},    // CurrentLevel − 2 = 1 still gives three stars
        {4, 0, 0, 2, 150},    // ... and from 2 on no match gives two: 2 × (55 + 20)
        {3, 1, 0, 3, 1200},   // stars read the level within the cycle, coins the overall level: 2 × (60 + 5 × 108)
        {5, 1, 0, 2, 1210},   // 2 × (55 + 5 × 110)
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.currentLevel << " x" << c.levelMultiplier << " matches " << c.starCounter);
        const auto r = RewardRules::ScoreRegularLevel(c.currentLevel, c.levelMultiplier, c.starCounter);
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.winAmount, c.coins);
    }
    EXPECT_EQ(RewardRules::ScoreRegularLevel(2, 0, 0, false).winAmount, 70);
}

TEST_F(RewardRulesTest, UnlockBarRunsInStepsOfTwoPercentAndEndsPastTheTarget) {
    auto steps = RewardRules::UnlockBarSteps(0.25f, 0.5f);
    ASSERT_EQ(steps.size(), 13u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].percent, 27 + 2 * static_cast<int>(i));
    EXPECT_NEAR(steps.back().fill, 0.51f, 1e-4f);

    // The last powder of the table: from 0.875 towards 1 the bar stops at a full 100 %.
    steps = RewardRules::UnlockBarSteps(0.875f, 1.0f);
    EXPECT_EQ(steps.back().percent, 100);
    EXPECT_FLOAT_EQ(steps.back().fill, 1.0f);
    EXPECT_EQ(steps[steps.size() - 2].percent, 99);
}

TEST_F(RewardRulesTest, EveryPrizeLandsUnderThePointerWhateverTheTurns) {
    const int32_t coins[] = {300, 150, 300, 500, 150, 500};
    for (int item = 0; item < 6; ++item)
        for (int turns = 2; turns <= 4; ++turns) {
            SCOPED_TRACE(testing::Message() << "segment " << item << ", " << turns << " turns");
            const auto d = RewardRules::TurnFor(item, turns);
            EXPECT_FLOAT_EQ(d.targetAngle, 60.0f * item + 360.0f * turns);
            EXPECT_FLOAT_EQ(std::fmod(d.targetAngle, 360.0f), 60.0f * item);
            EXPECT_FLOAT_EQ(d.duration, 2.0f * turns);
            EXPECT_EQ(RewardRules::SegmentCoins(item), coins[item]);
        }
    // From 130° with segment 2 and 3 turns: to 1200°, travelling 1070°.
    const auto d = RewardRules::TurnFor(2, 3);
    EXPECT_FLOAT_EQ(d.targetAngle, 1200.0f);
    EXPECT_FLOAT_EQ(d.targetAngle - 130.0f, 1070.0f);
}

TEST_F(RewardRulesTest, TheFirstSpinEverNeverLandsOnTheStickerAndLaterSpinsCan) {
    std::set<int> firsts, laters, turns;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random::Seed(seed);
        engine::PlayerPrefs::DeleteKey("FIRSTSPIN");
        const auto first = RewardRules::DrawSpin();
        firsts.insert(first.itemNumber);
        turns.insert(first.randomTime);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("FIRSTSPIN"), 1);
        laters.insert(RewardRules::DrawSpin().itemNumber);
    }
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(laters, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(turns, (std::set<int>{2, 3, 4}));
}

TEST_F(RewardRulesTest, TheWheelFirstComesAtLevelTwoThenAfterEveryThirdScoringScreen) {
    // CurrentLevel as the rewards of each finished level see it, with the scoring screen's count first.
    std::vector<int32_t> shownAt;
    for (int32_t level = 2; level <= 14; ++level) {
        RewardRules::CountScoringForSpinWheel(false, level);
        if (RewardRules::DecideSpinWheel(level)) shownAt.push_back(level);
    }
    EXPECT_EQ(shownAt, (std::vector<int32_t>{2, 5, 8, 11, 14}));

    // VIP rewards do not count.
    engine::PlayerPrefs::SetInt("TimeSinceLastSpin", 2);
    RewardRules::CountScoringForSpinWheel(true, 7);
    EXPECT_FALSE(RewardRules::DecideSpinWheel(7));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeSinceLastSpin"), 2);
}

TEST_F(RewardRulesTest, NoWheelBeforeItsFirstShowingHoweverOftenScoringCame) {
    for (int i = 0; i < 10; ++i) RewardRules::CountScoringForSpinWheel(false, 40);
    EXPECT_FALSE(RewardRules::DecideSpinWheel(40));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeSinceLastSpin"), 0);  // the count is spent all the same
    EXPECT_TRUE(RewardRules::DecideSpinWheel(2));  // later cycles show it at level 2 as well
}

TEST_F(RewardRulesTest, RatingPromptLevels) {
    std::vector<int32_t> asks;
    for (int32_t level = 1; level <= 105; ++level)
        if (RewardRules::AsksForRating(level)) asks.push_back(level);
    EXPECT_EQ(asks, (std::vector<int32_t>{5, 27, 28, 29, 30, 31}));
}

TEST_F(RewardRulesTest, TipJarDayTextFollowsEachLanguagesOrder) {
    auto text = [](const std::string& key) { return "<" + key + ">"; };
    EXPECT_EQ(RewardRules::TipJarDayText(GameLanguage::English, 1, text), "<day> 1 <complete>");
    EXPECT_EQ(RewardRules::TipJarDayText(GameLanguage::Japanese, 12, text), "12<dayy><complete>");
    EXPECT_EQ(RewardRules::TipJarDayText(GameLanguage::ChineseSimplified, 3, text), "<dayy>3<complete>");
    EXPECT_EQ(RewardRules::TipJarDayText(GameLanguage::ChineseTraditional, 3, text), "<day> 3 <complete>");
}

struct OwnedCase {
    int32_t currentLevel;
    ToolFamily family;
    int32_t claimedId;
    bool skipped;
};

TEST_F(RewardRulesTest, AToolAlreadyOwnedAtItsUnlockLevelIsNotPresentedAgain) {
    const OwnedCase cases[] = {
        {10, ToolFamily::Filer, 4, true},    {10, ToolFamily::Filer, 5, false},  {22, ToolFamily::Filer, 5, true},
        {58, ToolFamily::Filer, 8, true},    {6, ToolFamily::Sticker, 4, true},  {62, ToolFamily::Sticker, 9, true},
        {6, ToolFamily::Filer, 4, false},    {11, ToolFamily::Filer, 4, false},
        // Machines too: one won on the spin wheel is never offered again.
        {14, ToolFamily::Machine, 4, true},  {50, ToolFamily::Machine, 7, true}, {14, ToolFamily::Machine, 5, false},
    };
    for (const OwnedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.currentLevel << " id " << c.claimedId);
        Progress& p = Progress::Instance();
        p.SetUnlockedFilers({1});
        p.SetUnlockedStickers({1});
        p.SetUnlockedMachines({1});
        p.UnlockedTools(c.family).push_back(c.claimedId);
        EXPECT_EQ(RewardRules::ToolAlreadyOwned(c.currentLevel, p), c.skipped);
    }
}

}  // namespace
