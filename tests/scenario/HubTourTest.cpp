// The hub tour plays the hub by itself through the pointer queue: every screen is visited and
// the run ends back in the hub with nothing bought or changed.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Core.h"
#include "game/autoplay/HubTour.h"
#include "game/flow/GameFlow.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

TEST(HubTour, VisitsEveryHubScreenAndEndsInTheHub) {
    GameHarness game({.storedProgress = R"({"currentLevel":12,"currency":500})", .gameArgs = {HubTour::kGameArg}});
    game.Start();
    auto* player = game.FindComponent<HubTourPlayer>(true);
    ASSERT_NE(player, nullptr);
    std::set<GameState> visited;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            if (auto s = game.Flow()->CurrentStateId()) visited.insert(*s);
            return player->tour.Done();
        },
        60.0));
    game.Wait(0.5);
    EXPECT_EQ(visited, (std::set<GameState>{GameState::Hub, GameState::Salon, GameState::Tools, GameState::Collection,
                                            GameState::Settings}));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
    EXPECT_EQ(Progress::Instance().Currency(), 500);
}

TEST(HubTour, WaitsForItsButtonAndTapsItsCentre) {
    GameHarness game({.storedProgress = R"({"currentLevel":12})"});
    game.Start();
    HubTour tour({"btn_salon"});
    // While the customer walks in the hub's buttons are hidden: nothing to tap.
    EXPECT_FALSE(tour.NextTap(game.scene()).has_value());
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find("btn_salon") != nullptr; }, 10.0));
    std::optional<glm::vec2> at;
    for (int i = 0; i < HubTour::kSettleFrames && !at; ++i) at = tour.NextTap(game.scene());
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, *game.ScreenPointOf("btn_salon"));
    EXPECT_TRUE(tour.Done());
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub) << "the tour only points; the player taps";
}
