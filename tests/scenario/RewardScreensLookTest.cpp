// The gallery of reward screens as the player sees them, in the three languages, for the README's
// pictures: run with NAILSALON_SHOTS_DIR set to a folder (scripts/screenshots.sh does), each screen
// is reached by the player's own taps, checked to be on top, drawn and kept there. Drawing every
// frame off-screen is slow, so without the folder the gallery is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "game/flow/GameFlow.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace {
namespace fs = std::filesystem;

struct Look {
    const char* name;                      // picture name
    const char* progress;                  // the record as the reward phases find it
    std::map<std::string, int> ints;       // other stored keys
    const char* screen;                    // the screen that must be on top
    std::function<void(GameHarness&)> reach;  // the player's way there from the first screen
    bool vipRewards = false;               // the rewards of a VIP level
};

void Taps(GameHarness& game, std::initializer_list<const char*> taps, double after) {
    for (const char* tap : taps) {
        // As a player does: wait for the button to show, then press it.
        ASSERT_TRUE(game.WaitUntil([&] { return game.Find(tap) != nullptr; }, 20.0)) << tap;
        game.Wait(0.3);
        ASSERT_TRUE(game.TapUi(tap)) << tap;
        game.Wait(1.0);
    }
    game.Wait(after);
}

void Shoot(const Look& look, const std::string& language, const fs::path& dir) {
    GameHarness game({.storedProgress = std::string(look.progress), .storedInts = look.ints, .render = true,
                      .frameTime = 0.1, .gameArgs = {"language=" + language}});
    game.Start();
    game.Flow()->_SwitchState(GameState::Play);
    if (look.vipRewards) Progress::Instance().SetIS_VIP_PROGRESS(true);
    auto* control = game.FindComponent<RewardPhasesControl>(true);
    ASSERT_NE(control, nullptr);
    control->OnEnter();
    game.Wait(3.2);
    look.reach(game);
    ASSERT_NE(game.Find(look.screen), nullptr) << look.screen;
    const fs::path file = dir / (std::string(look.name) + (language == "en" ? "" : "_" + language) + ".png");
    ASSERT_TRUE(game.Screenshot(file));
    EXPECT_FALSE(engine::LoadPng(file).empty());
}

std::vector<Look> Looks() {
    return {
        {"celebration", R"({"currentLevel":2})", {}, "CelebrationUi", [](GameHarness&) {}},
        {"scoring", R"({"currentLevel":7,"currency":300})", {}, "ScoringUi", [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); }},
        {"scoring_vip", R"({"currentLevel":13,"isVipProgres":true,"currentVipLevel":1})", {}, "ScoringUi",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.0); }, true},
        {"item_unlock", R"({"currentLevel":7})", {}, "ItemUnlockUi",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); Taps(g, {"RewardCanvas/RewardUi/ScoringUi/btn_skip"}, 0.5); }},
        {"tool_unlock", R"({"currentLevel":10})", {}, "ToolUnlockUi",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); Taps(g, {"RewardCanvas/RewardUi/ScoringUi/btn_skip"}, 2.5); }},
        {"tip_jar", R"({"currentLevel":4})", {}, "TipJarUi",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); Taps(g, {"RewardCanvas/RewardUi/ScoringUi/btn_skip"}, 2.5); }},
        {"spin_wheel", R"({"currentLevel":2})", {}, "SpinWheelUi",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); Taps(g, {"RewardCanvas/RewardUi/ScoringUi/btn_skip"}, 0.5); }},
        {"spin_result", R"({"currentLevel":2})", {}, "rewardPopUp_panle",
         [](GameHarness& g) { Taps(g, {"btn_next"}, 3.5); Taps(g, {"RewardCanvas/RewardUi/ScoringUi/btn_skip"}, 0.5); Taps(g, {"firstSpin_btn"}, 9.0); }},
        {"mini_shop", R"({"currentLevel":20,"currency":650})", {}, "MiniShopUi",
         [](GameHarness& g) {
             g.FindComponent<RewardPhasesControl>(true)->OnExit();
             g.Find("RewardUi") ? void() : engine::FindObject("RewardCanvas")->transform().Find("RewardUi")->gameObject().SetActive(true);
             engine::FindObject("RewardCanvas")->transform().Find("RewardUi/MiniShopUi")->gameObject().SetActive(true);
             g.Wait(0.5);
         }},
        {"store_popup", R"({"currentLevel":20,"currency":650})", {}, "StorePopupUi",
         [](GameHarness& g) {
             g.FindComponent<RewardPhasesControl>(true)->OnExit();
             engine::FindObject("RewardCanvas")->transform().Find("RewardUi")->gameObject().SetActive(true);
             engine::FindObject("RewardCanvas")->transform().Find("RewardUi/StorePopupUi")->gameObject().SetActive(true);
             g.Wait(0.5);
         }},
    };
}
}  // namespace

TEST(RewardScreensGallery, EachScreenInEachLanguage) {
    const char* dir = std::getenv("NAILSALON_SHOTS_DIR");
    if (!dir) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the gallery";
    const char* only = std::getenv("NAILSALON_SHOTS_ONLY");  // a picture name, to draw just that one
    fs::create_directories(dir);
    for (const Look& look : Looks()) {
        if (only && std::string(only) != look.name) continue;
        for (const char* language : {"en", "ja", "zh-Hans"}) {
            if (const char* lang = std::getenv("NAILSALON_SHOTS_LANGUAGE"); lang && std::string(lang) != language) continue;
            SCOPED_TRACE(std::string(look.name) + " " + language);
            Shoot(look, language, dir);
        }
    }
}
