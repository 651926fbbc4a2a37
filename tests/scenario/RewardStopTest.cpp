// The game stopped at each moment of the reward screens, as the phone does when it kills an app:
// only what is on disk is left, and the game starts again from that folder. Whatever the player
// had earned by then (the level's pay, a watched video's coins, a wheel's prize) is in it, and
// the level is never played again for nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RewardTestKit.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hub/HeaderUi.h"
#include "game/progress/Progress.h"
#include "game/rewards/CoinFlight.h"
#include "game/rewards/RewardRules.h"
#include "game/rewards/ScoringUi.h"
#include "game/rewards/SpinWheelUi.h"

namespace fs = std::filesystem;
using rewardtest::At;
using rewardtest::Shown;
using rewardtest::TapWhenShown;

namespace {

// What a kill leaves: the data folder as it is on disk between two frames.
fs::path CopyOfFolder(GameHarness& game, const std::string& name) {
    const fs::path copy = fs::temp_directory_path() / ("nailsalon-stop-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    fs::copy_file(game.dataDir() / "prefs.json", copy / "prefs.json");
    return copy;
}

bool Pressable(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
}

struct Moment {
    const char* name;
    const char* record;
    std::map<std::string, int> ints;
    // Plays from the end of the level's steps to the moment; false when it cannot be reached.
    std::function<bool(GameHarness&)> reach;
    // Coins earned by then on top of the record's (the wheel's prize is read from the wheel).
    int32_t earned;
    bool addWheelPrize = false;
};

bool ToScoring(GameHarness& game) {
    return TapWhenShown(game, At("CelebrationUi", "btn_next")) &&
           game.WaitUntil([&] { return Shown(game) == "ScoringUi"; }, 10.0);
}
bool CoinsInFlight(GameHarness& game) {
    if (!ToScoring(game)) return false;
    auto* scoring = game.FindComponent<ScoringUi>(true);
    return scoring && game.WaitUntil([&] { return scoring->coinFlight && scoring->coinFlight->InFlight() > 0; }, 10.0);
}
bool DoubleCoinsWatched(GameHarness& game) {
    const std::string watch = At("ScoringUi", "card/normalPanel/btn_watchAd");
    return ToScoring(game) && game.WaitUntil([&] { return Pressable(game, watch); }, 10.0) && game.TapUi(watch);
}
bool TipJarWatched(GameHarness& game) {
    return DoubleCoinsWatched(game) && game.WaitUntil([&] { return Pressable(game, At("TipJarUi", "btn_watchAd")); }, 20.0) &&
           game.TapUi(At("TipJarUi", "btn_watchAd"));
}
bool WheelTurning(GameHarness& game) {
    if (!ToScoring(game) || !TapWhenShown(game, At("ScoringUi", "btn_skip"))) return false;
    return TapWhenShown(game, At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")) && game.FindComponent<SpinWheelUi>(true)->spinning();
}

// Level 3 ends the first day (tip jar); no request is matched, so two stars: 2 × (55 + 5 × 4) = 150.
constexpr const char* kLevel3 = R"({"currentLevel":3,"currency":50})";
// Level 7 with the wheel due: 2 × (55 + 5 × 8) = 190.
constexpr const char* kLevel7 = R"({"currentLevel":7,"currency":20})";
const std::map<std::string, int> kWheelDue{{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}, {"FIRSTSPIN", 1}};

}  // namespace

TEST(RewardStop, AStopAtAnyMomentOfTheRewardScreensKeepsTheLevelsPayAndEveryWatchedReward) {
    const Moment moments[] = {
        {"the celebration, right after the level", kLevel3, {}, [](GameHarness& g) { return Shown(g) == "CelebrationUi"; }, 150},
        {"the scoring screen opening", kLevel3, {}, ToScoring, 150},
        {"the level's coins in flight", kLevel3, {}, CoinsInFlight, 150},
        {"the double-coins video just watched", kLevel3, {}, DoubleCoinsWatched, 300},
        {"the tip jar's video just watched", kLevel3, {}, TipJarWatched, 600},
        {"the spin wheel turning", kLevel7, kWheelDue, WheelTurning, 190, true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        fs::path folder;
        int32_t expected = 0;
        int32_t levelAfter = 0;
        {
            GameHarness game(HarnessOptions{.storedProgress = m.record, .storedInts = m.ints});
            game.Start();
            const int32_t before = Progress::Instance().Currency();
            levelAfter = Progress::Instance().CurrentLevel() + 1;
            rewardtest::FinishLevelSteps(game);
            ASSERT_TRUE(m.reach(game));
            expected = before + m.earned;
            if (m.addWheelPrize) {
                auto* wheel = game.FindComponent<SpinWheelUi>(true);
                // The first spin in this test's seed never draws a tool; a tool prize would show as a claimed id.
                ASSERT_TRUE(wheel->itemNumber != RewardRules::kMachineSegment && wheel->itemNumber != RewardRules::kStickerSegment)
                    << "drawn segment " << wheel->itemNumber;
                expected += RewardRules::SegmentCoins(wheel->itemNumber);
            }
            folder = CopyOfFolder(game, "moment");
        }  // the first run is gone; only the copy of its folder is left
        GameHarness again(HarnessOptions{.dataDir = folder});
        again.Start();
        Progress& p = Progress::Instance();
        EXPECT_EQ(p.Currency(), expected);
        EXPECT_EQ(p.CurrentLevel(), levelAfter);
        // The counter the player sees says so too.
        auto* header = again.FindComponent<HeaderUi>(true);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->mCurrencyText->text, std::to_string(expected));
        again.Stop();
        fs::remove_all(folder);
    }
}

TEST(RewardStop, TheCounterShowsTheLevelsCoinsWhenTheyLandThoughTheyWereSavedBefore) {
    GameHarness game(HarnessOptions{.storedProgress = kLevel3});
    game.Start();
    rewardtest::FinishLevelSteps(game);
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Currency(), 50 + 150);  // in the record as the level ends
    ASSERT_TRUE(CoinsInFlight(game));
    auto* header = game.FindComponent<HeaderUi>(true);
    EXPECT_EQ(header->mCurrencyText->text, "50");  // still flying
    auto* scoring = game.FindComponent<ScoringUi>(true);
    ASSERT_TRUE(game.WaitUntil([&] { return scoring->coinFlight->InFlight() == 0 && p.CoinsOnTheWay() == 0; }, 10.0));
    EXPECT_EQ(header->mCurrencyText->text, "200");
    EXPECT_EQ(p.Currency(), 200);
}
