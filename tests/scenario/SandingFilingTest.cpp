// Level 3 played by autoplay through the real pointer input: the machine sands the old polish
// off chip by chip until the bar is full, the nail is filed side by side, each step opens and
// closes its mini-level in the analytics, and the level goes on to its next phases.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/SandingHandler.h"
#include "support/game/GameHarness.h"

namespace {
using nlohmann::json;

std::vector<json> MiniLevelEvents(GameHarness& game) {
    std::vector<json> out;
    std::ifstream in(game.dataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        json e = json::parse(line);
        if (e["event"] == "miniLevelStarted" || e["event"] == "miniLevelCompleted") out.push_back(e);
    }
    return out;
}

float Bar(GameHarness& game, const char* panel) {
    engine::GameObject* p = game.Find(panel);
    if (!p) return -1.0f;
    for (auto* image : p->GetComponentsInChildren<engine::Image>(true))
        if (image->gameObject().name == "ProgressFiller") return image->fillAmount;
    return -1.0f;
}
}  // namespace

TEST(SandingAndFiling, LevelThreeIsSandedCleanThenFiledSideBySideAndGoesOn) {
    GameHarness game({.storedProgress = R"({"currentLevel":3})", .gameArgs = {"autoplay"}});
    game.Start();
    auto* control = game.FindComponent<PlayPhasesControl>(true);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return control->CurrentPhase() == PlayPhase::Sanding; }, 30.0));
    EXPECT_EQ(control->TotalPhaseCount(), 4);

    // Sanding: the bar only ever grows while chips come off, and the step ends with it full.
    auto* sanding = game.FindComponent<SandingHandler>(true);
    ASSERT_NE(sanding, nullptr);
    const int chips = sanding->totalSandParticles;
    ASSERT_GT(chips, 5);
    float last = 0.0f;
    bool shrank = false, sawMessage = false;
    float highest = 0.0f;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            const float bar = Bar(game, "SandingPanel");
            if (bar >= 0.0f) {
                shrank |= bar + 1e-6f < last && control->CurrentPhase() == PlayPhase::Sanding && bar > 0.0f;
                last = bar;
                highest = std::max(highest, bar);
            }
            if (engine::GameObject* m = game.Find("EndMessages"))
                for (engine::Transform* c : m->transform().children()) sawMessage |= c->gameObject().activeInHierarchy();
            return control->CurrentPhase() != PlayPhase::Sanding;
        },
        60.0));
    EXPECT_FALSE(shrank);
    EXPECT_GT(highest, 0.975f);
    EXPECT_TRUE(sawMessage);
    EXPECT_TRUE(sanding->RemainingPieces().empty());
    engine::GameObject* step = game.scene().FindIncludingInactive("SandingStep");
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->activeSelf());

    // Filing: each position files in turn, the bar fills to the end, the file goes.
    ASSERT_TRUE(game.WaitUntil([&] { return control->CurrentPhase() == PlayPhase::Filling; }, 30.0));
    auto* filing = game.FindComponent<FilingSystem>(true);
    ASSERT_NE(filing, nullptr);
    const int positions = filing->totalPositions();
    ASSERT_GE(positions, 1);
    std::vector<int> stepsSeen;
    float filingBar = 0.0f;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            if (stepsSeen.empty() || stepsSeen.back() != filing->filing_step) stepsSeen.push_back(filing->filing_step);
            filingBar = std::max(filingBar, Bar(game, "FilingPanel"));
            return control->CurrentPhase() != PlayPhase::Filling;
        },
        60.0));
    std::vector<int> expected;
    for (int i = 0; i <= positions; ++i) expected.push_back(i);
    EXPECT_EQ(stepsSeen, expected);
    EXPECT_FLOAT_EQ(filingBar, 1.0f);

    // The level goes on and ends; the hub follows.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Flow()->CurrentStateId() != GameState::Play; }, 120.0));

    const std::vector<json> events = MiniLevelEvents(game);
    ASSERT_GE(events.size(), 4u);
    auto is = [&](size_t i, const char* name, const char* tool, int mini) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i]["event"], name);
        const json& p = events[i]["params"];
        EXPECT_EQ(p["miniMissionName"], tool);
        EXPECT_EQ(p["miniMissionID"], mini);
        EXPECT_EQ(p["missionType"], "regular");
    };
    is(0, "miniLevelStarted", "sanding", 1);
    is(1, "miniLevelCompleted", "sanding", 1);
    // The powder step comes between; filing is the third mini-level.
    size_t f = 2;
    while (f < events.size() && events[f]["params"]["miniMissionName"] != "filing") ++f;
    ASSERT_LT(f + 1, events.size());
    is(f, "miniLevelStarted", "filing", 3);
    is(f + 1, "miniLevelCompleted", "filing", 3);
}
