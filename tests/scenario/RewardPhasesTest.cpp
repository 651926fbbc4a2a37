// Whole levels played by autoplay (free path or video path), watching the reward screens that
// follow: exactly the screens the rules allow for that level, the coins, tools and spin-wheel keys
// they leave, the rewarded-video events of each offer in order, and the hub or the salon after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardTestKit.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/rewards/RewardRules.h"

namespace {
using rewardtest::Shown;

HarnessOptions Level(std::optional<std::string> record, bool videos, std::map<std::string, int> ints = {},
                     std::vector<std::string> args = {}) {
    args.push_back("autoplay");
    args.push_back(videos ? "autoplay-rv=1" : "autoplay-rv=0");
    args.push_back("autoplay-request=0");  // the coins below are for levels that match no request
    return HarnessOptions{.storedProgress = std::move(record), .storedInts = std::move(ints), .gameArgs = std::move(args)};
}

struct Rewards {
    std::vector<std::string> screens;  // reward screens in the order they were shown
    int32_t coinsBefore = 0;           // just before the level ended
    std::string wheelText;             // the wheel's prize text ("+300"), if it was spun
    bool wheelWonTool = false;
    int completions = 0;               // OnRewardsComplete during the level
};

// Plays the level under way (or the next one) until the top level has left Play.
Rewards PlayThroughRewards(GameHarness& game) {
    Rewards r;
    auto* control = rewardtest::Rewards(game);
    auto done = control->OnRewardsComplete.Subscribe([&] { ++r.completions; });
    bool entered = false, rewarding = false;
    int32_t lastCoins = Progress::Instance().Currency();
    game.WaitUntil(
        [&] {
            const auto state = game.Flow()->CurrentStateId();
            if (state == GameState::Play) entered = true;
            // The coins of the frame before the level ended (its pay goes in as it ends).
            if (!rewarding && control->running()) {
                rewarding = true;
                r.coinsBefore = lastCoins;
            }
            lastCoins = Progress::Instance().Currency();
            const std::string s = Shown(game);
            if (!s.empty() && (r.screens.empty() || r.screens.back() != s)) r.screens.push_back(s);
            if (auto* text = game.Find(rewardtest::At("SpinWheelUi", "rewardPopUp_panle/card/rewardCoinPopUp_panle/txt_coins")))
                r.wheelText = text->GetComponent<engine::Text>()->text;
            if (game.Find(rewardtest::At("SpinWheelUi", "rewardPopUp_panle/card/rewardTicketPopup_panle"))) r.wheelWonTool = true;
            return entered && state != GameState::Play;
        },
        600.0);
    EXPECT_TRUE(entered);
    return r;
}

int32_t WheelCoins(const Rewards& r) { return r.wheelWonTool || r.wheelText.empty() ? 0 : std::stoi(r.wheelText.substr(1)); }
}  // namespace

TEST(RewardPhases, TheFirstLevelEndsWithStarsCoinsAndTheFirstSpinOfTheWheel) {
    GameHarness game(Level(std::nullopt, false));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi", "SpinWheelUi"}));
    EXPECT_EQ(r.completions, 1);
    Progress& p = Progress::Instance();
    // Three stars' coins, doubled: 2 × (60 + 5 × 2); and the wheel's prize (its first spin can land
    // on the machine, never on the sticker).
    if (r.wheelWonTool) {
        EXPECT_EQ(p.Currency(), r.coinsBefore + 140);
        EXPECT_EQ(p.SelectedMachine(), 7);
        EXPECT_EQ(p.MachineLevel(), Progress::Instance().Data().machineLevel);
    } else {
        EXPECT_EQ(p.Currency(), r.coinsBefore + 140 + WheelCoins(r));
        EXPECT_NE(r.wheelText, "");
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FIRSTSPIN"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SpinFirstShown"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeSinceLastSpin"), 0);
    EXPECT_EQ(rewardtest::VideoEvents(game), (std::vector<std::string>{"rvImpression doubleCoins", "rvImpression DoubleSpinWheel"}));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
}

TEST(RewardPhases, LevelThreeClosesTheFirstDayWithTheTipJarAndLeadsToTheSalon) {
    GameHarness game(Level(R"({"currentLevel":3,"currency":50})", true));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi", "TipJarUi"}));
    // Two stars' coins (no request matched) paid twice for the video, and the jar's 300.
    EXPECT_EQ(Progress::Instance().Currency(), r.coinsBefore + 2 * 150 + 300);
    EXPECT_EQ(rewardtest::VideoEvents(game),
              (std::vector<std::string>{"rvImpression doubleCoins", "rvClicked doubleCoins", "rvWatched doubleCoins",
                                        "rvImpression endOfDayJarClaim", "rvClicked endOfDayJarClaim",
                                        "rvWatched endOfDayJarClaim"}));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);
}

TEST(RewardPhases, TheLastLevelOfADayShowsTheNewItemTheTipJarAndTheWheel) {
    GameHarness game(Level(R"({"currentLevel":6,"currency":0})", false, {{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}, {"FIRSTSPIN", 1}}));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi", "ItemUnlockUi", "TipJarUi", "SpinWheelUi"}));
    Progress& p = Progress::Instance();
    // The free path: no jar coins; the scoring coins 2 × (55 + 35) and the wheel's prize.
    EXPECT_EQ(p.Currency(), r.coinsBefore + 180 + WheelCoins(r));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeSinceLastSpin"), 0);
    EXPECT_EQ(p.CurrentLevel(), 7);
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);
}

TEST(RewardPhases, AToolUnlockedByTheLevelIsClaimedWithAVideo) {
    GameHarness game(Level(R"({"currentLevel":9,"currency":0,"filerLevel":1})", true));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi", "ToolUnlockUi"}));
    Progress& p = Progress::Instance();
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Filer, 4));
    EXPECT_EQ(p.SelectedFiler(), 4);
    EXPECT_EQ(p.FilerLevel(), 2);  // the claim raises the file level
    EXPECT_EQ(engine::PlayerPrefs::GetInt("unlocked_filers4"), 1);
    const auto events = rewardtest::VideoEvents(game);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[3], "rvImpression endOfDayJarClaim");
    EXPECT_EQ(events[5], "rvWatched endOfDayJarClaim");
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
}

TEST(RewardPhases, AToolTheyAlreadyOwnIsNotPresented) {
    GameHarness game(Level(R"({"currentLevel":9,"unlocked_filers":[1,4]})", false, {{"unlocked_filers4", 1}}));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi"}));
    EXPECT_EQ(r.completions, 1);
}

TEST(RewardPhases, AVipLevelPaysItsRewardAndTenTimesMoreForTheVideoButUnlocksNothing) {
    GameHarness game(Level(R"({"currentLevel":10,"currency":0,"isVipLevel":true,"currentVipLevel":1})", true, {}, {"autoplay-vip=1"}));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    // The level before, 9, unlocks a file, but not after a VIP level.
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi"}));
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Currency(), r.coinsBefore + 200 + 2000);  // 85 × 1 + 115, then 10 × that
    EXPECT_EQ(p.CurrentLevel(), 10);
    EXPECT_FALSE(p.IS_VIP_PROGRESS());
    EXPECT_FALSE(p.IsToolClaimed(ToolFamily::Filer, 4));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeSinceLastSpin"), 0);  // VIP scoring does not count towards the wheel
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
}

TEST(RewardPhases, TheLastLevelOfTheCyclePaysForTheOverallLevelAndStartsANewDay) {
    GameHarness game(Level(R"({"currentLevel":105,"currency":0,"last_levelof_character_spawn":104})", false));
    game.Start();
    const Rewards r = PlayThroughRewards(game);
    EXPECT_EQ(r.screens, (std::vector<std::string>{"CelebrationUi", "ScoringUi"}));
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Currency(), r.coinsBefore + 1180);
    EXPECT_EQ(p.CurrentLevel(), 1);
    EXPECT_EQ(p.LevelMultiplier(), 1);
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);
}
