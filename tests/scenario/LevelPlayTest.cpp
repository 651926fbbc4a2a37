// Whole levels played headless by autoplay, through the real pointer input: the phases in their
// order with their step dots, the analytics a level sends, the record it leaves and the screen
// that follows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace {
using nlohmann::json;

// The analytics events written so far, in order.
std::vector<json> Events(GameHarness& game) {
    // The log is read from the start on every call, so the result covers the whole session up to
    // now. If the file can't be opened the list is empty, and a line that isn't valid JSON throws,
    // which fails the test.
    std::vector<json> out;
    std::ifstream in(game.dataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// Gives one name per event at the same index. The tests rely on this: they search for a name here
// and use its offset to fetch the full event from the original list.
std::vector<std::string> Names(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (const json& e : events) out.push_back(e["event"]);
    return out;
}

// The step dots now shown: for each, whether its current-step and its done marker are on.
struct Dot {
    bool current;
    bool done;
    // Lets whole rows of dots be compared with EXPECT_EQ on vectors.
    bool operator==(const Dot&) const = default;
};
std::vector<Dot> Dots(GameHarness& game) {
    std::vector<Dot> out;
    engine::GameObject* row = game.Find("GameplayUi/StepBar/content_stepDot");
    // With no row on screen the result is empty, so a caller sees a wrong size or a mismatch
    // instead of a null access.
    if (!row) return out;
    for (int i = 0; i < row->transform().childCount(); ++i) {
        engine::GameObject& dot = row->transform().GetChild(i)->gameObject();
        // A dot already marked for destruction can still be among the row's children; counting it
        // would mix old dots into the current row.
        if (dot.destroyRequested()) continue;
        // Relies on the child order within a dot: child 0 is the current-step marker and child 1
        // the done marker.
        out.push_back({dot.transform().GetChild(0)->gameObject().activeSelf(),
                       dot.transform().GetChild(1)->gameObject().activeSelf()});
    }
    return out;
}

struct LevelRun {
    // Grows in step with dotsPerPhase, so index i in both lists refers to the same phase.
    std::vector<PlayPhase> phases;               // in the order they were entered
    std::vector<std::vector<Dot>> dotsPerPhase;  // the dots as each phase began
};

// Plays from the current moment until the top level has left Play, noting each phase as it begins.
LevelRun PlayLevel(GameHarness& game, double timeout = 600.0) {
    LevelRun run;
    auto* control = game.FindComponent<PlayPhasesControl>(true);
    EXPECT_NE(control, nullptr);
    // Latches once Play has been seen. Without it, a wait that begins in the hub would end at
    // once, since the state there already differs from Play.
    bool entered = false;
    game.WaitUntil(
        [&] {
            const auto state = game.Flow()->CurrentStateId();
            if (state == GameState::Play) entered = true;
            // The condition runs repeatedly during a phase, so a phase is stored only when it
            // differs from the last one noted. The dots are captured in the same check, before
            // later steps can change them. Moments without a phase are skipped.
            if (auto phase = control->CurrentPhase(); phase && (run.phases.empty() || run.phases.back() != *phase)) {
                run.phases.push_back(*phase);
                run.dotsPerPhase.push_back(Dots(game));
            }
            return entered && state != GameState::Play;
        },
        timeout);
    EXPECT_TRUE(entered);
    return run;
}

// An empty record means a new player, while a JSON string is the stored progress to start from.
// Extra arguments come before "autoplay" in the list.
HarnessOptions Autoplay(std::optional<std::string> record, std::vector<std::string> args = {}) {
    args.push_back("autoplay");
    return HarnessOptions{.storedProgress = std::move(record), .gameArgs = std::move(args)};
}
}  // namespace

TEST(LevelPlay, ANewPlayerStartsServingAtOnceAndPlaysThreePhases) {
    GameHarness game(Autoplay(std::nullopt));
    game.Start();
    // A new player has to be in Play straight after Start, with no hub first; the stored-record
    // test for level 3 begins in the hub instead.
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Play);

    LevelRun run = PlayLevel(game);
    EXPECT_EQ(run.phases, (std::vector<PlayPhase>{PlayPhase::Powdering, PlayPhase::Filling, PlayPhase::Polishing}));
    ASSERT_EQ(run.dotsPerPhase.size(), 3u);
    EXPECT_EQ(run.dotsPerPhase[0], (std::vector<Dot>{{true, false}, {false, false}, {false, false}}));
    // A finished step keeps its current marker on and gains the done marker. In the second phase,
    // dot 0 is therefore {true, true}, dot 1 is {true, false} and dot 2 is still dark.
    EXPECT_EQ(run.dotsPerPhase[1], (std::vector<Dot>{{true, true}, {true, false}, {false, false}}));
    EXPECT_EQ(run.dotsPerPhase[2], (std::vector<Dot>{{true, true}, {true, true}, {true, false}}));

    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.CurrentLevel(), 2);
    EXPECT_EQ(p.LevelMultiplier(), 0);
    EXPECT_EQ(p.MarblePaintProgress(), 2);  // a fresh record starts at 1
    EXPECT_FALSE(p.IsMarbleAvailable());

    const std::vector<json> events = Events(game);
    std::vector<std::string> names = Names(events);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "missionStarted");
    const json& started = events.front()["params"];
    EXPECT_EQ(started["missionID"], 1);
    EXPECT_EQ(started["missionName"], "1");
    EXPECT_EQ(started["tools"], "powder;filing;decorations");
    EXPECT_EQ(started["day_level"], 1);
    // Each hands-on step opens and closes its mini-level, numbered from 1, while the mission is open.
    std::vector<json> mini;
    for (const json& e : events)
        if (e["event"] == "miniLevelStarted" || e["event"] == "miniLevelCompleted") mini.push_back(e["params"]);
    // Guards the indexing below. Started and completed events alternate, so entries 0 and 1 belong
    // to the powder step and entry 2 opens filing.
    ASSERT_GE(mini.size(), 4u);
    EXPECT_EQ(mini[0]["miniMissionName"], "powder");
    EXPECT_EQ(mini[0]["miniMissionID"], 1);
    EXPECT_EQ(mini[0]["missionType"], "regular");
    EXPECT_FALSE(mini[0].contains("missionID"));  // dropped while the mission is open
    EXPECT_EQ(mini[1]["miniMissionName"], "powder");
    EXPECT_EQ(mini[2]["miniMissionName"], "filing");
    EXPECT_EQ(mini[2]["miniMissionID"], 2);
    auto completed = std::find(names.begin(), names.end(), "missionCompleted");
    ASSERT_NE(completed, names.end());
    // The iterator's distance from the start of names is the index of the matching event.
    EXPECT_EQ(events[static_cast<size_t>(completed - names.begin())]["params"]["missionName"], "1");
}

TEST(LevelPlay, LevelThreeSandsFirstAndItsNewDayLeadsToTheSalon) {
    GameHarness game(Autoplay(R"({"currentLevel":3})"));
    game.Start();
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
    // The wait starts in the hub, so it covers autoplay starting the level as well as playing it.
    LevelRun run = PlayLevel(game);
    EXPECT_EQ(run.phases, (std::vector<PlayPhase>{PlayPhase::Sanding, PlayPhase::Powdering, PlayPhase::Filling,
                                                  PlayPhase::Polishing}));
    ASSERT_FALSE(run.dotsPerPhase.empty());
    EXPECT_EQ(run.dotsPerPhase[0].size(), 4u);
    EXPECT_EQ(Progress::Instance().CurrentLevel(), 4);
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);  // level 3 closes the first day

    const std::vector<json> events = Events(game);
    // Searched for by name, so this check doesn't depend on the mission event being the first in
    // the log.
    auto first = std::find_if(events.begin(), events.end(), [](const json& e) { return e["event"] == "missionStarted"; });
    ASSERT_NE(first, events.end());
    EXPECT_EQ((*first)["params"]["tools"], "sanding;powder;filing;decorations");
    auto sanding = std::find_if(events.begin(), events.end(), [](const json& e) {
        return e["event"] == "miniLevelStarted" && e["params"]["miniMissionName"] == "sanding";
    });
    EXPECT_NE(sanding, events.end());
}

TEST(LevelPlay, AVipLevelSkipsSandingKeepsTheLevelAndSendsItsOwnEvents) {
    GameHarness game(Autoplay(R"({"currentLevel":7,"isVipLevel":true,"currentVipLevel":2,"marble_paint_progress":2})",
                              {"autoplay-vip=1"}));
    game.Start();
    LevelRun run = PlayLevel(game);
    EXPECT_EQ(run.phases, (std::vector<PlayPhase>{PlayPhase::Powdering, PlayPhase::Filling, PlayPhase::Polishing}));
    Progress& p = Progress::Instance();
    // A VIP level is played in between ordinary ones: level 7 is still to be served afterwards,
    // and both VIP flags are cleared.
    EXPECT_EQ(p.CurrentLevel(), 7);
    EXPECT_FALSE(p.IS_VIP_LEVEL());
    EXPECT_FALSE(p.IS_VIP_PROGRESS());
    EXPECT_EQ(p.MarblePaintProgress(), 2);  // the marble schedule stands still
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);

    const std::vector<json> events = Events(game);
    std::vector<std::string> names = Names(events);
    EXPECT_EQ(std::count(names.begin(), names.end(), "missionStarted"), 0);
    auto started = std::find(names.begin(), names.end(), "vipLevelStarted");
    auto completed = std::find(names.begin(), names.end(), "vipLevelCompleted");
    ASSERT_NE(started, names.end());
    ASSERT_NE(completed, names.end());
    // Both iterators point into the same vector, so comparing them compares the order in which the
    // events were written.
    EXPECT_LT(started, completed);
    const json& params = events[static_cast<size_t>(started - names.begin())]["params"];
    EXPECT_EQ(params["vipLevelID"], "2");
    // The stored level is 7 and not yet played, so the last ordinary mission is 7 - 1 = 6.
    EXPECT_EQ(params["lastMissionID"], 6);
    auto mini = std::find(names.begin(), names.end(), "miniLevelStarted");
    ASSERT_NE(mini, names.end());
    const json& miniParams = events[static_cast<size_t>(mini - names.begin())]["params"];
    EXPECT_EQ(miniParams["missionType"], "vip");
    // Unlike a regular mini-level during an open mission, a VIP one carries its mission id, as a
    // string.
    EXPECT_EQ(miniParams["missionID"], "2");
    EXPECT_EQ(miniParams["miniMissionID"], 1);  // counted from 0 again at the VIP start
}

TEST(LevelPlay, TheLastLevelWrapsTheCycle) {
    GameHarness game(Autoplay(R"({"currentLevel":105,"last_levelof_character_spawn":104})"));
    game.Start();
    PlayLevel(game);
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.CurrentLevel(), 1);
    EXPECT_EQ(p.LevelMultiplier(), 1);
    EXPECT_EQ(p.LastLevelOfCharacterSpawn(), 0);
    // The overall level goes on counting across the wrap: one full cycle of 105 levels plus
    // current level 1 gives 106. The spawn marker falls back from 104 to 0 along with the level.
    EXPECT_EQ(p.OverallLevel(), 106);
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Salon);  // 106 begins a new day
}

TEST(LevelPlay, AVipGuestIsScheduledAfterLevelsEndingInThreeOrSevenOnlyWhenAVideoIsReady) {
    struct Case {
        const char* ads;
        bool vip;
    };
    for (const Case& c : {Case{"ads=instant", true}, Case{"ads=unavailable", false}}) {
        // Each case builds its own game from the same record, so the availability of videos is the
        // only difference between them.
        GameHarness game(Autoplay(R"({"currentLevel":6,"last_levelof_character_spawn":5})", {c.ads}));
        game.Start();
        PlayLevel(game);
        Progress& p = Progress::Instance();
        EXPECT_EQ(p.CurrentLevel(), 7) << c.ads;
        // Level 6 has just been finished and the level is now 7 either way. With a video ready the
        // next guest is a VIP and the VIP level goes from 0 to 1; without one, both stay unset.
        EXPECT_EQ(p.IS_VIP_LEVEL(), c.vip) << c.ads;
        EXPECT_EQ(p.CurrentVipLevel(), c.vip ? 1 : 0) << c.ads;
    }
}

TEST(LevelPlay, TenLevelsInARowFromAFreshRecordWithBackgroundsInTurnAndTheVipColourLast) {
    GameHarness game(Autoplay(std::nullopt, {"autoplay-vip=1"}));
    game.Start();
    auto* gameplay = game.FindComponent<GameplayState>(true);
    ASSERT_NE(gameplay, nullptr);
    engine::MeshRenderer* background = gameplay->background;
    ASSERT_NE(background, nullptr);
    // The last colour is reserved for VIP levels, so the ordinary ones are all entries before it.
    // The modulo below needs at least one of these.
    const size_t ordinary = gameplay->bgColor.size() - 1;
    size_t nextOrdinary = 0;
    int vipLevels = 0;
    // Counts levels played, not level numbers: a VIP round uses up a turn without raising the
    // current level.
    for (int level = 0; level < 10; ++level) {
        // Read before playing, because the VIP flag is cleared and the level number may have moved
        // on by the time PlayLevel returns.
        const bool vip = Progress::Instance().IS_VIP_LEVEL();
        const int before = Progress::Instance().CurrentLevel();
        LevelRun run = PlayLevel(game);
        ASSERT_FALSE(run.phases.empty()) << "level " << level + 1;
        EXPECT_EQ(run.phases.back(), PlayPhase::Polishing);
        // Read after Play has been left, so the background must still show the colour of the level
        // just finished.
        const glm::vec4 shown = background->sharedMaterial()->GetColor("_Color");
        // A VIP level uses up an ordinary colour's turn without showing it. With four ordinary
        // colours, if the fourth round is VIP it shows the last entry, and the fifth round shows
        // index 0, not index 3.
        if (vip) {
            ++vipLevels;
            EXPECT_EQ(shown, gameplay->bgColor.back());
            EXPECT_EQ(Progress::Instance().CurrentLevel(), before);
        } else {
            EXPECT_EQ(shown, gameplay->bgColor[nextOrdinary]);
            EXPECT_EQ(Progress::Instance().CurrentLevel(), before + 1);
        }
        // The counter moves on in every level, VIP or not, over the ordinary colours only.
        nextOrdinary = (nextOrdinary + 1) % ordinary;
        // After a level the game's counter already points at the colour for the next round.
        EXPECT_EQ(static_cast<size_t>(gameplay->BackgroundColorCounter()), nextOrdinary);
    }
    EXPECT_GE(vipLevels, 1);  // a VIP guest comes after level 3 when a video is ready
}
