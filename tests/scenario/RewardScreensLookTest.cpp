// The gallery of reward screens as the player sees them, in the three languages, for the README's
// pictures: run with NAILSALON_SHOTS_DIR set to a folder (scripts/screenshots.sh does), each screen
// is reached by finishing a level and the player's own taps, checked to be on top, drawn and kept
// there. Drawing every frame off-screen is slow, so without the folder the gallery is skipped.
// NAILSALON_SHOTS_ONLY (a picture name) and NAILSALON_SHOTS_LANGUAGE ("en", "ja", "zh-Hans")
// narrow it down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RewardTestKit.h"
#include "engine/render/Bitmap.h"
#include "game/progress/Progress.h"
#include "support/ShotsDir.h"

namespace {
namespace fs = std::filesystem;
using rewardtest::At;

struct Look {
    const char* name;                         // picture name
    const char* progress;                     // the record before the level
    std::function<void(GameHarness&)> reach;  // the player's way to the screen once the level's steps are done
    const char* screen;                       // what must be on top for the picture
    bool played = false;                      // the level is played by autoplay (the finished hand shows)
};

void Tap(GameHarness& game, const std::string& path) { ASSERT_TRUE(rewardtest::TapWhenShown(game, path, 30.0)) << path; }

void PastScoring(GameHarness& game) {
    Tap(game, At("CelebrationUi", "btn_next"));
    Tap(game, At("ScoringUi", "btn_skip"));
}

// A shop screen, opened directly: the reward flow never shows them.
void OpenShop(GameHarness& game, const char* screen) {
    game.scene().FindIncludingInactive("RewardUi")->SetActive(true);
    game.scene().FindIncludingInactive(screen)->SetActive(true);
}

std::vector<Look> Looks() {
    return {
        {"celebration", R"({"currentLevel":4})", [](GameHarness& g) { g.Wait(3.5); }, "CelebrationUi", true},
        {"scoring", R"({"currentLevel":8,"currency":300})",
         [](GameHarness& g) {
             Tap(g, At("CelebrationUi", "btn_next"));
             g.WaitUntil([&] { return g.Find(At("ScoringUi", "btn_skip")) != nullptr; }, 30.0);
         },
         "ScoringUi"},
        {"scoring_vip", R"({"currentLevel":10,"isVipLevel":true,"currentVipLevel":1})",
         [](GameHarness& g) {
             Tap(g, At("CelebrationUi", "btn_next"));
             g.WaitUntil([&] { return g.Find(At("ScoringUi", "btn_skip")) != nullptr; }, 30.0);
         },
         "ScoringUi"},
        {"item_unlock", R"({"currentLevel":6})", [](GameHarness& g) { PastScoring(g); g.Wait(1.0); }, "ItemUnlockUi"},
        {"tool_unlock", R"({"currentLevel":9})", [](GameHarness& g) { PastScoring(g); g.Wait(2.5); }, "ToolUnlockUi"},
        {"tip_jar", R"({"currentLevel":3})", [](GameHarness& g) { PastScoring(g); g.Wait(2.5); }, "TipJarUi"},
        {"spin_wheel", R"({"currentLevel":1})", [](GameHarness& g) { PastScoring(g); g.Wait(1.0); }, "SpinWheelUi"},
        {"spin_result", R"({"currentLevel":1})",
         [](GameHarness& g) {
             PastScoring(g);
             Tap(g, At("SpinWheelUi", "spinWheel_panle/firstSpin_btn"));
             g.WaitUntil([&] { return g.Find(At("SpinWheelUi", "rewardPopUp_panle")) != nullptr; }, 30.0);
             g.Wait(1.0);
         },
         "SpinWheelUi"},
        {"mini_shop", nullptr, [](GameHarness& g) { OpenShop(g, "MiniShopUi"); g.Wait(0.5); }, "MiniShopUi"},
        {"store_popup", nullptr, [](GameHarness& g) { OpenShop(g, "StorePopupUi"); g.Wait(0.5); }, "StorePopupUi"},
    };
}

void Shoot(const Look& look, const std::string& language, const fs::path& dir) {
    const bool shop = look.progress == nullptr;
    GameHarness game({.storedProgress = std::string(shop ? R"({"currentLevel":20,"currency":650})" : look.progress),
                      .render = true,
                      .frameTime = 0.1,
                      .gameArgs = look.played ? std::vector<std::string>{"language=" + language, "autoplay"}
                                              : std::vector<std::string>{"language=" + language}});
    game.Start();
    if (look.played) {
        // Autoplay plays the level like a player; the reward screens are left to this look.
        ASSERT_TRUE(game.WaitUntil([&] { return rewardtest::Rewards(game)->running(); }, 300.0));
        game.scene().FindIncludingInactive("Autoplay")->SetActive(false);
    } else if (!shop) {
        rewardtest::FinishLevelSteps(game);
    }
    look.reach(game);
    ASSERT_NE(game.Find(At(look.screen)), nullptr) << look.screen;
    const fs::path file = dir / (std::string(look.name) + (language == "en" ? "" : "_" + language) + ".png");
    ASSERT_TRUE(game.Screenshot(file));
    EXPECT_FALSE(engine::LoadPng(file).empty());
}
}  // namespace

TEST(RewardScreensGallery, EachScreenInEachLanguage) {
    const auto shots = testsupport::ShotsDir();
    if (!shots) GTEST_SKIP() << "set " << testsupport::kShotsDirVariable << " to draw the gallery";
    const fs::path dir = *shots;
    const char* only = std::getenv("NAILSALON_SHOTS_ONLY");
    const char* onlyLanguage = std::getenv("NAILSALON_SHOTS_LANGUAGE");
    fs::create_directories(dir);
    for (const Look& look : Looks()) {
        if (only && std::string(only) != look.name) continue;
        for (const char* language : {"en", "ja", "zh-Hans"}) {
            if (onlyLanguage && std::string(onlyLanguage) != language) continue;
            SCOPED_TRACE(std::string(look.name) + " " + language);
            Shoot(look, language, dir);
        }
    }
}
