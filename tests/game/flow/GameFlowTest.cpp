/*
 * Runs the game through GameHarness from a stored record at level 7 and watches the flow from
 * outside: the log lines of its switches, the state the back key leads to, and the banner requests
 * counted by the embedded SDK. Each test builds its own harness and calls Start before it uses the
 * flow.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/GameFlow.h"
#include "game/services/VeskManager.h"
#include "support/game/GameHarness.h"

TEST(GameFlow, SwitchesAreLoggedInTheGamesFormat) {
    // Capturing starts before the harness exists, so the switch to the hub made during Start is
    // caught too.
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

TEST(GameFlow, BannerIsRequestedOnceWhenTheFlowIsCreatedBeforeAnyState) {
    GameHarness game({.storedProgress = R"({"currentLevel":7})"});
    game.Start();
    auto* sdk = VeskManager::Instance().embedded();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->BannerRequests(), 1);
    game.Wait(2.0);
    EXPECT_EQ(sdk->BannerRequests(), 1);

    // Built by hand: the request comes at creation, while no state is current yet.
    auto& go = engine::CreateGameObject("AnotherFlow");
    // The object stays inactive while the flow is added, so activating it is what triggers the
    // creation work and the second request.
    go.SetActive(false);
    auto& flow = go.AddComponent<GameFlow>();
    go.SetActive(true);
    EXPECT_EQ(sdk->BannerRequests(), 2);
    EXPECT_EQ(flow.CurrentState(), nullptr);
}
