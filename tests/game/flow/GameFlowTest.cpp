#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/GameFlow.h"
#include "support/game/GameHarness.h"

TEST(GameFlow, SwitchesAreLoggedInTheGamesFormat) {
    engine::Log::StartCapture();
    GameHarness game({.storedProgress = R"({"currentLevel":7})"});
    game.Start();
    EXPECT_TRUE(engine::Log::CapturedContains("Lumo:: GameFlow:: _SwitchState -> gameState = Hub"));
    game.Flow()->_SwitchState(GameState::Tools);
    EXPECT_TRUE(engine::Log::CapturedContains("Lumo:: GameFlow:: _SwitchState -> gameState = Tools"));
}

TEST(GameFlow, BackKeyInAScreenStateReturnsToTheHub) {
    GameHarness game({.storedProgress = R"({"currentLevel":7})"});
    game.Start();
    for (GameState s : {GameState::Items, GameState::Tools, GameState::Settings, GameState::Collection,
                        GameState::Salon}) {
        game.Flow()->_SwitchState(s);
        game.PressBack();
        EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub) << ToString(s);
    }
}
