// A whole cycle played by autoplay: from a fresh record through level 105, the wrap and into the
// second cycle, once with videos always ready (VIP guests come) and once with none (no VIP guest
// ever comes). After every level the referee checks the stored record against the progression
// rules, the coins against the analytics, the mission events in pairs and the level's game time.
// Under the address sanitizer the game runs many times slower, so there the runs start near the
// end of the first cycle and still cross the wrap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "game/autoplay/Autoplay.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"
#include "scenario/CycleReferee.h"
#include "support/game/GameHarness.h"

#if defined(__SANITIZE_ADDRESS__)
#define NAILSALON_CYCLE_SLICE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAILSALON_CYCLE_SLICE 1
#endif
#endif

namespace {

struct CycleOutcome {
    int levels = 0;
    int vipLevels = 0;
    int wraps = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
};

// Plays levels by autoplay until `stop` says so, judging each; stops early after a few faults.
CycleOutcome PlayAndJudge(GameHarness& game, cycle::Referee& referee, bool adsReady, const std::function<bool()>& stop,
                          int levelLimit) {
    CycleOutcome outcome;
    const auto wallStart = std::chrono::steady_clock::now();
    auto* control = game.FindComponent<PlayPhasesControl>(true);
    EXPECT_NE(control, nullptr);
    if (!control) return outcome;
    int stars = 0;
    auto sub = control->OnAllPhasesComplete.Subscribe([&] { stars = control->starRatingCounter; });
    int faults = 0;
    while (!stop() && outcome.levels < levelLimit && faults < 5) {
        // The hub: the next customer comes, and autoplay starts serving.
        if (!game.WaitUntil([&] { return game.Flow()->CurrentStateId() == GameState::Play; }, 120.0)) {
            ADD_FAILURE() << "no level began within 120 game seconds after level " << outcome.levels << " (state "
                          << static_cast<int>(game.Flow()->CurrentStateId().value_or(GameState::Hub)) << ")";
            break;
        }
        const double start = game.runtime().time();
        const bool left = game.WaitUntil([&] { return game.Flow()->CurrentStateId() != GameState::Play; },
                                         referee.maxLevelSeconds + 1.0);
        const double seconds = game.runtime().time() - start;
        std::vector<std::string> problems = referee.LevelEnded(seconds, stars);
        if (!left) problems.push_back("the level did not end: wedged after " + std::to_string(seconds) + " game seconds");
        const GameState expected = referee.NewDay() ? GameState::Salon : GameState::Hub;
        if (left && game.Flow()->CurrentStateId() != expected)
            problems.push_back("after level " + std::to_string(outcome.levels + 1) + " the game shows state " +
                               std::to_string(static_cast<int>(game.Flow()->CurrentStateId().value_or(GameState::Hub))) + ", the rules say " +
                               std::to_string(static_cast<int>(expected)));
        for (const std::string& p : problems) ADD_FAILURE() << p;
        if (!problems.empty()) ++faults;
        ++outcome.levels;
        if (!left) break;
    }
    outcome.vipLevels = referee.vipLevels();
    outcome.wraps = referee.wraps();
    outcome.gameSeconds = game.runtime().time();
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!adsReady) {
        EXPECT_EQ(outcome.vipLevels, 0);
    }
    return outcome;
}

struct CycleCase {
    const char* ads;
    bool adsReady;
};

class Cycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, EveryLevelEndsAsTheRulesSayThroughTheWrapIntoTheSecondCycle) {
    const CycleCase c = GetParam();
#ifdef NAILSALON_CYCLE_SLICE
    // Level 101 of the first cycle, as a player who took every VIP guest so far would have it.
    std::optional<std::string> record = std::string(
        R"({"currentLevel":101,"currentVipLevel":)") + (c.adsReady ? "20" : "0") +
        R"(,"last_levelof_character_spawn":100,"marble_paint_progress":7,"is_marbleAvailable":true})";
#else
    std::optional<std::string> record;  // a new player
#endif
    GameHarness game({.storedProgress = record, .seed = 7, .gameArgs = {"autoplay", c.ads, "autoplay-vip=1"}});
    cycle::Referee referee(game.dataDir(), c.adsReady);
    std::string problem;
    ASSERT_TRUE(referee.Begin(&problem)) << problem;
    game.Start();

    // Into the second cycle by four levels.
    const CycleOutcome outcome = PlayAndJudge(
        game, referee, c.adsReady,
        [] { return Progress::Instance().LevelMultiplier() >= 1 && Progress::Instance().CurrentLevel() >= 5; }, 400);
    EXPECT_EQ(outcome.wraps, 1);
    EXPECT_EQ(Progress::Instance().LevelMultiplier(), 1);
#ifndef NAILSALON_CYCLE_SLICE
    // Levels ending in 3 or 7 bring a VIP guest when a video is ready: 21 in a cycle, and one more
    // after level 3 of the second.
    if (c.adsReady) {
        EXPECT_EQ(outcome.vipLevels, 22);
    }
#endif
    std::printf("cycle with %s: %d levels (%d VIP), %.0f game seconds in %.1f wall seconds: %.0fx\n", c.ads,
                outcome.levels, outcome.vipLevels, outcome.gameSeconds, outcome.wallSeconds,
                outcome.gameSeconds / std::max(outcome.wallSeconds, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Ads, Cycle,
                         ::testing::Values(CycleCase{"ads=instant", true}, CycleCase{"ads=unavailable", false}),
                         [](const auto& info) { return std::string(info.param.adsReady ? "VideosReady" : "NoVideos"); });

}  // namespace
