// The hub tour, an autoplay option, plays the hub by itself through the pointer queue: every
// screen is visited and left again before the level starts, with nothing bought or changed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Core.h"
#include "game/autoplay/HubTour.h"
#include "game/flow/GameFlow.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

// Three scenarios run the game in the harness. The first two log the flow states until Play is
// reached and compare the whole sequence, so a skipped or reordered screen fails; only the tour
// argument differs between them. The third leaves autoplay out and asks its own HubTour for tap
// points directly.
TEST(HubTour, AutoplayVisitsEveryHubScreenBeforeItStartsTheLevel) {
    GameHarness game({.storedProgress = R"({"currentLevel":12,"currency":500})",
                      .gameArgs = {"autoplay", HubTour::kGameArg}});
    game.Start();
    std::vector<GameState> seen;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            // Polls that find the same state add nothing, but a return to the hub is logged again:
            // Hub, Hub, Salon, Hub becomes Hub, Salon, Hub.
            if (auto s = game.Flow()->CurrentStateId(); s && (seen.empty() || seen.back() != *s)) seen.push_back(*s);
            return !seen.empty() && seen.back() == GameState::Play;
        },
        90.0));
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Hub, GameState::Salon, GameState::Hub, GameState::Tools, GameState::Hub,
                                            GameState::Collection, GameState::Hub, GameState::Settings, GameState::Hub,
                                            GameState::Play}));
    // Equal to the stored 500, so no visit spent or earned coins.
    EXPECT_EQ(Progress::Instance().Currency(), 500);
}

TEST(HubTour, WithoutTheOptionAutoplayGoesStraightToTheLevel) {
    GameHarness game({.storedProgress = R"({"currentLevel":12,"currency":500})", .gameArgs = {"autoplay"}});
    game.Start();
    std::vector<GameState> seen;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            if (auto s = game.Flow()->CurrentStateId(); s && (seen.empty() || seen.back() != *s)) seen.push_back(*s);
            return !seen.empty() && seen.back() == GameState::Play;
        },
        30.0));
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Hub, GameState::Play}));
}

TEST(HubTour, WaitsForItsButtonAndTapsItsCentre) {
    GameHarness game({.storedProgress = R"({"currentLevel":12})"});
    game.Start();
    HubTour tour({"btn_salon"});
    // While the customer walks in the hub's buttons are hidden: nothing to tap.
    EXPECT_FALSE(tour.NextTap(game.scene()).has_value());
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find("btn_salon") != nullptr; }, 10.0));
    std::optional<glm::vec2> at;
    // No frame runs between these calls, so the settling is counted in calls to NextTap; the loop
    // stops at the first point given.
    for (int i = 0; i < HubTour::kSettleFrames && !at; ++i) at = tour.NextTap(game.scene());
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, *game.ScreenPointOf("btn_salon"));
    // Handing out the point for the one listed button is enough to finish; no tap was made.
    EXPECT_TRUE(tour.Done());
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub) << "the tour only points; the player taps";
}
