// The monkey: random taps, flicks, long holds, back keys and focus changes. Whatever it does, the
// game keeps running, the stored record stays valid, and autoplay can take over at any moment and
// finish the level the monkey left (or the next one, from wherever the monkey left the game).
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "game/autoplay/Autoplay.h"
#include "game/autoplay/Monkey.h"
#include "game/flow/GameFlow.h"
#include "scenario/CycleReferee.h"
#include "support/game/GameHarness.h"

namespace {

struct MonkeyCase {
    const char* record;  // nullptr: a new player
    uint64_t seed;
    double monkeySeconds;
};

class MonkeyRun : public ::testing::TestWithParam<MonkeyCase> {};

std::vector<std::string> RecordProblemsNow(GameHarness& game) {
    std::string problem;
    std::optional<ProgressData> r = cycle::StoredRecord(game.dataDir(), &problem);
    if (!r) return {"the stored record cannot be read: " + problem};
    return cycle::RecordProblems(*r, game.dataDir());
}

TEST_P(MonkeyRun, NeverBreaksTheRecordAndAutoplayTakesOverAndFinishesALevel) {
    const MonkeyCase c = GetParam();
    std::optional<std::string> record;
    if (c.record) record = c.record;
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("nailsalon-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(c.seed));
    std::filesystem::remove_all(dataDir);
    HarnessOptions options{.storedProgress = record, .seed = c.seed, .gameArgs = {"monkey", "autoplay-vip=1"}, .dataDir = dataDir};
    auto game = std::make_unique<GameHarness>(options);
    game->Start();
    int64_t gestures = 0;
    int restarts = 0;

    // The monkey plays, and every few seconds the record on disk is looked at. When it has quit
    // the game (the back key, then "yes"), the player opens it again on the same data.
    for (double t = 0.0; t < c.monkeySeconds; t += 5.0) {
        game->Wait(5.0);
        for (const std::string& p : RecordProblemsNow(*game)) ADD_FAILURE() << "after " << t + 5.0 << " s of monkey: " << p;
        if (game->runtime().quitRequested()) {
            gestures += game->FindComponent<Monkey>(true)->gestures();
            game->Stop();
            options.storedProgress.reset();
            game = std::make_unique<GameHarness>(options);
            game->Start();
            ++restarts;
        }
    }
    auto* monkey = game->FindComponent<Monkey>(true);
    auto* driver = game->FindComponent<AutoplayDriver>(true);
    ASSERT_NE(monkey, nullptr);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->enabled());
    gestures += monkey->gestures();
    EXPECT_GT(gestures, static_cast<int64_t>(c.monkeySeconds));

    // Autoplay takes over wherever the monkey left the game, and a level is finished.
    monkey->SetEnabled(false);
    driver->SetEnabled(true);
    const int before = driver->levelsFinished();
    EXPECT_TRUE(game->WaitUntil([&] { return driver->levelsFinished() > before; }, 400.0))
        << "autoplay did not finish a level after the monkey (state "
        << static_cast<int>(game->Flow()->CurrentStateId().value_or(GameState::Hub)) << ", " << restarts << " restarts)";
    for (const std::string& p : RecordProblemsNow(*game)) ADD_FAILURE() << "after autoplay: " << p;
    game.reset();
    std::filesystem::remove_all(dataDir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRun,
                         ::testing::Values(MonkeyCase{nullptr, 1, 20.0}, MonkeyCase{nullptr, 2, 45.0},
                                           MonkeyCase{R"({"currentLevel":5,"currency":900})", 3, 60.0},
                                           MonkeyCase{R"({"currentLevel":12,"currency":3000,"isVipLevel":true})", 4, 60.0}));

// Once a fault: after these 90 seconds of monkey at level 40 the sanding machine had been flicked
// out of the picture and could not be brought back (it now stays within reach of the nail).
INSTANTIATE_TEST_SUITE_P(SandingMachineFlickedAway, MonkeyRun,
                         ::testing::Values(MonkeyCase{R"({"currentLevel":40,"currency":50})", 5, 90.0}));

// Once a fault: after 30 seconds of monkey at level 13 autoplay held its drag in sanding for ever,
// having learnt from the monkey's flicks that the machine moves the wrong way (it now lifts the
// finger and starts afresh when the machine gets no closer to its chip).
INSTANTIATE_TEST_SUITE_P(SandingDragHeldForEver, MonkeyRun,
                         ::testing::Values(MonkeyCase{R"({"currentLevel":13})", 204, 30.0}));

}  // namespace
