// A player decorating the salon: each part bought with coins up to its cap, each part upgraded
// with a video once per level up to its cap, too few coins, a video skipped half way, and the
// start-new-day button saying the same day as the hub in every language.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlow.h"
#include "game/flow/SalonState.h"
#include "game/hub/HubUi.h"
#include "game/hub/SalonUi.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskManager.h"
#include "support/game/GameHarness.h"

namespace {
bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// Into the salon from the hub, as a player does: wait for the buttons, tap the salon button.
void EnterSalon(GameHarness& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "btn_salon"); }, 10.0));
    ASSERT_TRUE(game.TapUi("btn_salon"));
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);
    game.Wait(0.2);
}

std::string Row(const char* part, const char* child) { return std::string("ScreensCanvas/SalonUi/sheet/") + part + "/" + child; }

int32_t LevelOf(const std::string& part) {
    Progress& p = Progress::Instance();
    return part == "interior" ? p.InteriorLevel() : part == "wall" ? p.WallLevel() : p.FloorLevel();
}

std::string PriceText(GameHarness& game, const char* part) {
    engine::GameObject* t = game.Find(Row(part, "btn_buy/face/btn"));
    return t ? t->GetComponent<engine::Text>()->text : std::string();
}

struct Part {
    const char* name;
    int cap;
};
constexpr Part kParts[] = {{"interior", 6}, {"wall", 5}, {"floor", 5}};
}  // namespace

TEST(SalonDecoration, EachPartIsBoughtWithCoinsUpToItsCap) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":100000})"});
    game.Start();
    EnterSalon(game);
    auto* salon = game.FindComponent<SalonState>(true);
    for (const Part& part : kParts) {
        int32_t spent = 0;
        for (int level = 1; level < part.cap; ++level) {
            ASSERT_TRUE(Visible(game, Row(part.name, "btn_buy"))) << part.name << " " << level;
            EXPECT_FALSE(Visible(game, Row(part.name, "btn_watchAd")));
            const int32_t before = Progress::Instance().Currency();
            const int price = std::stoi(PriceText(game, part.name));
            ASSERT_TRUE(game.TapUi(Row(part.name, "btn_buy")));
            EXPECT_EQ(LevelOf(part.name), level + 1) << part.name;
            EXPECT_EQ(Progress::Instance().Currency(), before - price);
            spent += price;
        }
        EXPECT_GT(spent, 0);
        // At the cap: "MAX", greyed and not clickable; a further tap changes nothing.
        EXPECT_EQ(PriceText(game, part.name), "MAX");
        EXPECT_FALSE(game.Find(Row(part.name, "btn_buy"))->GetComponent<engine::Button>()->interactable);
        const int32_t coins = Progress::Instance().Currency();
        game.TapUi(Row(part.name, "btn_buy"));
        EXPECT_EQ(LevelOf(part.name), part.cap);
        EXPECT_EQ(Progress::Instance().Currency(), coins);
    }
    // Every interior decoration stands in the salon; the coin purchases were all reported.
    int shown = 0;
    for (engine::GameObject* d : salon->interior) shown += d->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5);
    int coinsUpgrades = 0;
    for (const auto& e : AnalyticsSink::Instance().EventsNamed("storeDecoration"))
        if (std::get<std::string>(*e.params.Find("unlock_type")) == "coins") ++coinsUpgrades;
    EXPECT_EQ(coinsUpgrades, 5 + 4 + 4);

    // The record keeps it all: after a restart the salon looks the same.
    game.Stop();
    GameHarness again({.dataDir = game.dataDir()});
    again.Start();
    EXPECT_EQ(Progress::Instance().InteriorLevel(), 6);
    EXPECT_EQ(Progress::Instance().WallLevel(), 5);
    EXPECT_EQ(Progress::Instance().FloorLevel(), 5);
    auto* restored = again.FindComponent<SalonState>(true);
    shown = 0;
    for (engine::GameObject* d : restored->interior) shown += d->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5);
}

TEST(SalonDecoration, WithoutCoinsEachPartIsUpgradedByOneVideoPerLevelUpToItsCap) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":0})"});
    game.Start();
    EnterSalon(game);
    for (const Part& part : kParts) {
        for (int level = 1; level < part.cap; ++level) {
            ASSERT_FALSE(Visible(game, Row(part.name, "btn_buy")));
            ASSERT_TRUE(Visible(game, Row(part.name, "btn_watchAd"))) << part.name << " " << level;
            auto* video = game.Find(Row(part.name, "btn_watchAd"))->GetComponent<engine::Button>();
            ASSERT_TRUE(video->interactable);
            ASSERT_TRUE(game.TapUi(Row(part.name, "btn_watchAd")));
            EXPECT_EQ(LevelOf(part.name), level + 1) << part.name;
            EXPECT_EQ(Progress::Instance().Currency(), 0);
            // Once per level: the button stays grey and a second tap does nothing.
            EXPECT_FALSE(video->interactable);
            game.TapUi(Row(part.name, "btn_watchAd"));
            EXPECT_EQ(LevelOf(part.name), level + 1);
            // Finishing a level (here: the record moving on) offers the next video.
            Progress::Instance().SetCurrentLevel(Progress::Instance().CurrentLevel() + 1);
            game.PressBack();
            EnterSalon(game);
        }
        EXPECT_EQ(LevelOf(part.name), part.cap);
        EXPECT_FALSE(Visible(game, Row(part.name, "btn_watchAd")));
        EXPECT_EQ(PriceText(game, part.name), "MAX");
    }
    int rewarded = 0;
    for (const auto& e : AnalyticsSink::Instance().EventsNamed("storeDecoration")) {
        EXPECT_EQ(std::get<std::string>(*e.params.Find("unlock_type")), "RV");
        EXPECT_EQ(e.params.Find("credit_spent"), nullptr);
        ++rewarded;
    }
    EXPECT_EQ(rewarded, 5 + 4 + 4);
    EXPECT_EQ(AnalyticsSink::Instance().EventsNamed("rvWatched").size(), 13u);
}

TEST(SalonDecoration, TooFewCoinsBuysNothingAndOffersTheVideoInstead) {
    // The first interior upgrade costs more than 20 coins.
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":20})", .gameArgs = {"ads=unavailable"}});
    game.Start();
    EnterSalon(game);
    EXPECT_FALSE(Visible(game, Row("interior", "btn_buy")));
    EXPECT_TRUE(Visible(game, Row("interior", "btn_watchAd")));
    // No video is ready: the offer is there but grey and unclickable, and says so in its impression.
    auto* video = game.Find(Row("interior", "btn_watchAd"))->GetComponent<engine::Button>();
    EXPECT_FALSE(video->interactable);
    game.TapUi(Row("interior", "btn_watchAd"));
    // A purchase asked for anyway (the state's own handler) changes nothing and reports nothing.
    game.FindComponent<SalonState>(true)->OnInteriorUpgradeClicked();
    EXPECT_EQ(Progress::Instance().InteriorLevel(), 1);
    EXPECT_EQ(Progress::Instance().Currency(), 20);
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("storeDecoration").empty());
    auto impressions = AnalyticsSink::Instance().EventsNamed("rvImpression");
    ASSERT_FALSE(impressions.empty());
    EXPECT_EQ(std::get<int64_t>(*impressions.back().params.Find("adReady")), 0);

    auto* ui = game.FindComponent<SalonUi>(true);
    EXPECT_NE(ui->interiorView.watchAdTint->color, ui->interiorView.watchAdColor) << "greyed while no video is ready";
    // When a video becomes ready the offer lights up.
    VeskManager::Instance().SetAdMode(AdMode::Instant);
    EXPECT_TRUE(video->interactable);
    EXPECT_EQ(ui->interiorView.watchAdTint->color, ui->interiorView.watchAdColor);
}

TEST(SalonDecoration, AVideoSkippedHalfWayUpgradesNothing) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":0})", .gameArgs = {"ads=video"}});
    game.Start();
    EnterSalon(game);
    ASSERT_TRUE(game.WaitUntil([&] { return VeskManager::Instance().IsRewardAdReady(); }, 5.0));
    ASSERT_TRUE(game.TapUi(Row("wall", "btn_watchAd")));
    EmbeddedSdk* sdk = VeskManager::Instance().embedded();
    ASSERT_NE(sdk, nullptr);
    ASSERT_TRUE(sdk->VideoShowing());
    game.Wait(1.5);
    sdk->SkipVideo();
    game.Wait(0.2);
    EXPECT_EQ(Progress::Instance().WallLevel(), 1);
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("rvWatched").empty());
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("storeDecoration").empty());
    // The offer stays: once the next video is ready it can be watched to the end.
    ASSERT_TRUE(game.WaitUntil([&] { return VeskManager::Instance().IsRewardAdReady(); }, 5.0));
    EXPECT_TRUE(game.Find(Row("wall", "btn_watchAd"))->GetComponent<engine::Button>()->interactable);
    ASSERT_TRUE(game.TapUi(Row("wall", "btn_watchAd")));
    ASSERT_TRUE(game.WaitUntil([&] { return !sdk->VideoShowing(); }, 10.0));
    game.Step(2);
    EXPECT_EQ(Progress::Instance().WallLevel(), 2);
}

TEST(SalonDecoration, TheNewDayButtonNamesTheDayAsTheHubDoesAndLooksAreNamedInEveryLanguage) {
    for (const char* language : {"en", "ja", "zh-Hans"}) {
        // Level 6 is the last of day 2; the next level starts day 3.
        GameHarness game({.storedProgress = R"({"currentLevel":6,"currency":50})",
                          .gameArgs = {std::string("language=") + language}});
        game.Start();
        ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "btn_salon"); }, 10.0));
        Progress::Instance().SetCurrentLevel(7);
        game.Flow()->_SwitchState(GameState::Salon);
        game.Step();
        ASSERT_TRUE(Visible(game, "btn_startNewDay")) << language;
        EXPECT_FALSE(Visible(game, "ScreensCanvas/SalonUi/btn_back")) << language;
        const std::string salonDay = game.Find("ScreensCanvas/SalonUi/sheet/btn_startNewDay/face/Day")->GetComponent<engine::Text>()->text;
        // The look names are the language's own, never the English ones or a placeholder.
        const std::string look = game.Find(Row("interior", "name"))->GetComponent<engine::Text>()->text;
        EXPECT_FALSE(look.empty());
        EXPECT_EQ(look.find("Style"), std::string::npos) << language;
        if (std::string(language) != "en") {
            EXPECT_NE(look, "Cosy Start") << language;
        }
        ASSERT_TRUE(game.TapUi("btn_startNewDay"));
        EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
        const std::string hubDay = game.FindComponent<HubUi>(true)->mDayText->text;
        EXPECT_EQ(salonDay, hubDay) << language;
        EXPECT_NE(hubDay.find('3'), std::string::npos) << language;
        if (std::string(language) == "en") {
            EXPECT_EQ(hubDay, "Day 3");
        }
    }
}

TEST(SalonDecoration, AWatchedWallVideoIsSpentForTheLevelWhileTheOtherPartsStayOffered) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":0})"});
    game.Start();
    EnterSalon(game);
    // Each unaffordable part was offered with its current look's name and its own location.
    auto impressions = AnalyticsSink::Instance().EventsNamed("rvImpression");
    std::map<std::string, std::string> offered;
    for (const auto& e : impressions) {
        EXPECT_EQ(std::get<std::string>(*e.params.Find("awardType")), "skins");
        offered[std::get<std::string>(*e.params.Find("location"))] = std::get<std::string>(*e.params.Find("awardName"));
    }
    EXPECT_EQ(offered, (std::map<std::string, std::string>{
                           {"interiorUpgrade", "InteriorA"}, {"wallUpgrade", "WallA"}, {"floorUpgrade", "FloorA"}}));

    ASSERT_TRUE(game.TapUi(Row("wall", "btn_watchAd")));
    ASSERT_EQ(Progress::Instance().WallLevel(), 2);
    auto button = [&](const char* part) { return game.Find(Row(part, "btn_watchAd"))->GetComponent<engine::Button>(); };
    EXPECT_FALSE(button("wall")->interactable);
    EXPECT_TRUE(button("interior")->interactable);
    EXPECT_TRUE(button("floor")->interactable);
    // Coins arriving and going again refresh the view: the wall's video stays spent.
    Progress::Instance().SetCurrency(5);
    Progress::Instance().SetCurrency(0);
    EXPECT_FALSE(button("wall")->interactable);
    EXPECT_TRUE(button("interior")->interactable);
    // The next level brings the wall's offer back.
    Progress::Instance().SetCurrentLevel(6);
    Progress::Instance().SetCurrency(1);
    EXPECT_TRUE(button("wall")->interactable);
}
