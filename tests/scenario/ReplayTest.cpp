// Replays: a session's touches written as a touch script and played again headless, from the same
// record and seed, give the same record, the same analytics (times aside) and the same pictures.
// This is what makes a player's bug report, recorded with --record-input, replayable exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/CommandLine.h"
#include "engine/platform/Platform.h"
#include "game/progress/Progress.h"
#include "scenario/CycleReferee.h"
#include "support/game/GameHarness.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The analytics lines without what differs between runs by nature (wall-clock time, session id).
std::vector<json> EventsOf(const fs::path& dataDir) {
    std::vector<json> out;
    for (json e : cycle::AnalyticsTail(dataDir / "analytics.jsonl").ReadNew()) {
        e.erase("time");
        e.erase("session");
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<engine::ScriptedEvent> Script(const fs::path& file) {
    std::string error;
    const engine::ViewRect view = engine::FitPortrait(540, 960);
    std::vector<engine::ScriptedEvent> events = engine::ParseScript(ReadFile(file), view.width, view.height, error);
    EXPECT_EQ(error, "");
    return events;
}

fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("nailsalon-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + name);
}
}  // namespace

TEST(Replay, AnAutoplaySessionRecordedAndReplayedLeavesTheSameRecordAndAnalytics) {
    const fs::path touches = TempFile("autoplay.txt");
    const std::string record = R"({"currentLevel":6,"currency":240,"last_levelof_character_spawn":5})";
    const double seconds = 90.0;  // the hub, level 6 and what follows it
    std::string firstRecord;
    std::vector<json> firstEvents;
    {
        GameHarness game({.storedProgress = record, .seed = 11, .gameArgs = {"autoplay", "autoplay-vip=1"},
                          .recordInput = touches});
        game.Start();
        game.Wait(seconds);
        game.Stop();
        firstRecord = cycle::StoredRecord(game.dataDir())->ToJson();
        firstEvents = EventsOf(game.dataDir());
    }
    const std::vector<engine::ScriptedEvent> script = Script(touches);
    ASSERT_GT(script.size(), 20u) << "autoplay touched the screen";

    // The same touches from the script, with nobody playing: the same session.
    GameHarness replay({.storedProgress = record, .seed = 11, .script = script});
    replay.Start();
    replay.Wait(seconds);
    replay.Stop();
    EXPECT_EQ(cycle::StoredRecord(replay.dataDir())->ToJson(), firstRecord);
    const std::vector<json> replayed = EventsOf(replay.dataDir());
    EXPECT_GE(firstEvents.size(), 8u);
    EXPECT_EQ(replayed, firstEvents);
    // And the session went somewhere: level 6 was served.
    EXPECT_GE(cycle::StoredRecord(replay.dataDir())->currentLevel, 7);
    fs::remove(touches);
}

TEST(Replay, TheSameRecordSeedAndTouchesDrawTheSamePicture) {
    const std::string record = R"({"currentLevel":5,"currency":240})";
    std::string error;
    const engine::ViewRect view = engine::FitPortrait(540, 960);
    // A tap early in the hub (where the salon button will be) while the customer walks in.
    const std::vector<engine::ScriptedEvent> script =
        engine::ParseScript("1.2 press 0.213 0.899\n1.3 release 0.213 0.899\n", view.width, view.height, error);
    ASSERT_EQ(error, "");
    std::string pictures[2];
    for (std::string& picture : pictures) {
        const fs::path file = TempFile("frame.png");
        GameHarness game({.storedProgress = record, .render = true, .seed = 3, .frameTime = 0.1, .script = script});
        game.Start();
        game.Wait(2.0);
        ASSERT_TRUE(game.Screenshot(file));
        picture = ReadFile(file);
        fs::remove(file);
    }
    EXPECT_GT(pictures[0].size(), 1000u);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two pictures differ";
}
