// Shared by the reward scenario tests: start a level from the hub as a player does, finish its
// hands-on steps through the play phases' own completion call (the steps themselves are played
// in the level tests), and then watch and touch the reward screens.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/RewardPhasesControl.h"
#include "support/game/GameHarness.h"

namespace rewardtest {

inline constexpr const char* kScreens[] = {"CelebrationUi", "ScoringUi", "ItemUnlockUi", "ToolUnlockUi",
                                           "TipJarUi",      "SpinWheelUi", "MiniShopUi",  "StorePopupUi"};

// The path of a reward screen's element.
inline std::string At(const std::string& screen, const std::string& element = {}) {
    return "RewardCanvas/RewardUi/" + screen + (element.empty() ? "" : "/" + element);
}

// The reward screen on top now ("" when none).
inline std::string Shown(GameHarness& game) {
    for (const char* s : kScreens)
        if (game.Find(At(s))) return s;
    return {};
}

inline GameplayState* Gameplay(GameHarness& game) { return game.FindComponent<GameplayState>(true); }
inline RewardPhasesControl* Rewards(GameHarness& game) { return game.FindComponent<RewardPhasesControl>(true); }

// From the hub (or a new player's first level): presses PLAY (or the VIP offer) when it shows, then
// ends each hands-on step as its phase would, until the reward phases run.
inline void FinishLevelSteps(GameHarness& game) {
    if (game.Flow()->CurrentStateId() != GameState::Play) {
        ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") || game.Find("btn_rvVIP"); }, 30.0));
        game.Wait(0.2);
        ASSERT_TRUE(game.TapUi(game.Find("btn_rvVIP") ? "btn_rvVIP" : "tapToStart"));
    }
    auto* phases = game.FindComponent<PlayPhasesControl>(true);
    ASSERT_NE(phases, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase().has_value(); }, 10.0));
    while (phases->CurrentPhase().has_value()) phases->_OnPhaseFinished();
    ASSERT_EQ(Gameplay(game)->CurrentPlayState(), PlayState::RewardPhases);
}

// Waits until `path` is shown, then taps it; false when it never shows.
inline bool TapWhenShown(GameHarness& game, const std::string& path, double timeout = 20.0) {
    if (!game.WaitUntil([&] { return game.Find(path) != nullptr; }, timeout)) return false;
    game.Step();
    return game.TapUi(path);
}

// The analytics events written so far, in order.
inline std::vector<nlohmann::json> Events(GameHarness& game) {
    std::vector<nlohmann::json> out;
    std::ifstream in(game.dataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// "event location" of each rewarded-video event of the reward screens, in order: from the
// scoring screen's offer, the first of every level's rewards, on.
inline std::vector<std::string> VideoEvents(GameHarness& game) {
    std::vector<std::string> out;
    for (const auto& e : Events(game)) {
        const std::string name = e["event"];
        if (name.rfind("rv", 0) != 0) continue;
        const std::string line = name + " " + e["params"].value("location", std::string());
        if (out.empty() && line != "rvImpression doubleCoins") continue;
        out.push_back(line);
    }
    return out;
}

}  // namespace rewardtest
