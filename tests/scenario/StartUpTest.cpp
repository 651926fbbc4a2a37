// A player opening the game: where they land, and what the back key does before and during a level.
#include <gtest/gtest.h>

#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "support/game/GameHarness.h"

TEST(StartUp, NewPlayerStartsServingAtOnce) {
    GameHarness game;
    game.Start();
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Play);
}

TEST(StartUp, ReturningPlayerLandsInTheHub) {
    struct Case { const char* stored; GameState expected; };
    // The first and last rows share currentLevel 1 and differ only in level_multiplier, so the
    // multiplier alone must move the player from Play to the Hub.
    const Case cases[] = {
        {R"({"currentLevel":1,"level_multiplier":1})", GameState::Hub},  // overall level 106
        {R"({"currentLevel":2})", GameState::Hub},
        {R"({"currentLevel":1,"level_multiplier":0})", GameState::Play},
    };
    for (auto& c : cases) {
        GameHarness game({.storedProgress = c.stored});
        game.Start();
        EXPECT_EQ(game.Flow()->CurrentStateId(), c.expected) << c.stored;
    }
}

TEST(StartUp, BackKeyDuringALevelChangesNothing) {
    GameHarness game;
    game.Start();
    game.PressBack();
    // Half a second is 30 frames at the default frame time, enough to show a change that comes
    // some frames after the key.
    game.Wait(0.5);
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Play);
    // The state id alone would miss leaving Play and entering it again; a count still at 1 rules
    // that out.
    EXPECT_EQ(game.FindComponent<GameplayState>()->enterCount, 1);
}
