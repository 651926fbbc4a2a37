// The play phases of a level on plain scene objects (the phase states with no step objects, the
// gameplay state listening for the level's end), entered straight from a record at the level
// under test and ended phase by phase as the steps would end them: which phase a level begins
// with and how many step dots it shows, for every level of the first two cycles and for VIP
// levels; and the mission events each level sends, with their "tools" and "day_level".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/PolishingState.h"
#include "game/phases/FillingState.h"
#include "game/phases/PowderingState.h"
#include "game/phases/SandingState.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "support/CoreTestRuntime.h"

// Phases by name in failure messages.
void PrintTo(PlayPhase phase, std::ostream* os) { *os << ToString(phase); }

namespace {

// The milestone ("day") of an overall level: levels 1-3 are day 1, 4-6 day 2, 7-10 day 3,
// 11-15 day 4, and every later day has five levels.
int Day(int overall) {
    if (overall <= 3) return 1;
    if (overall <= 6) return 2;
    if (overall <= 10) return 3;
    return 4 + (overall - 11) / 5;
}

class PlayPhasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        engine::PlayerPrefs::SetString("progress", R"({"currentLevel":1,"currency":345})");
        auto& flowObj = engine::CreateGameObject("GameFlow");
        flowObj.SetActive(false);
        auto& phasesObj = engine::CreateGameObject("PlayPhases");
        phasesObj.SetActive(false);
        phasesObj.AddComponent<SandingState>();
        phasesObj.AddComponent<PowderingState>();
        phasesObj.AddComponent<FillingState>();
        phasesObj.AddComponent<PolishingState>();
        control = &phasesObj.AddComponent<PlayPhasesControl>();
        dots = &engine::CreateGameObject("content_stepDot");
        control->content_stepDot = dots;
        control->pf_stepDot = [](engine::Transform* parent) -> engine::GameObject& {
            auto& dot = engine::CreateGameObject("dot", parent);
            engine::CreateGameObject("current", &dot.transform()).SetActive(false);
            engine::CreateGameObject("done", &dot.transform()).SetActive(false);
            return dot;
        };
        phasesObj.SetActive(true);
        gameplay = &flowObj.AddComponent<GameplayState>();
        gameplay->mPlayPhasesControl = control;
        flowObj.SetActive(true);
    }

    // Puts the record at a level, as the hub would find it.
    void AtLevel(int level, int multiplier, bool vip = false) {
        Progress& p = Progress::Instance();
        p.SetCurrentLevel(level);
        p.SetLevelMultiplier(multiplier);
        p.SetIS_VIP_LEVEL(vip);
        p.SetIS_VIP_PROGRESS(false);
        if (vip) p.SetCurrentVipLevel(3);
    }

    // The play phases begin (as the gameplay state's switch does), and each phase is finished as
    // its step would finish it, noting the phases in the order they were played.
    std::vector<PlayPhase> PlayThePhases() {
        std::vector<PlayPhase> played;
        control->OnEnter();
        firstDots.clear();
        for (engine::Transform* dot : dots->transform().children())
            if (!dot->gameObject().destroyRequested())
                firstDots.push_back(dot->GetChild(0)->gameObject().activeSelf());
        while (auto phase = control->CurrentPhase()) {
            played.push_back(*phase);
            if (played.size() > 4) break;
            control->_OnPhaseFinished();
        }
        rt->Step();  // the old dots are removed at the end of the frame
        return played;
    }

    static const AnalyticsValue* Param(const AnalyticsRecord& r, const char* key) { return r.params.Find(key); }
    static AnalyticsValue Text(const std::string& s) { return AnalyticsValue(s); }
    static AnalyticsValue Number(int64_t n) { return AnalyticsValue(n); }

    std::unique_ptr<engine::Runtime> rt;
    PlayPhasesControl* control = nullptr;
    GameplayState* gameplay = nullptr;
    engine::GameObject* dots = nullptr;
    std::vector<bool> firstDots;  // the current-step marker of each dot as the level began
};

const std::vector<PlayPhase> kFourPhases{PlayPhase::Sanding, PlayPhase::Powdering, PlayPhase::Filling, PlayPhase::Polishing};
const std::vector<PlayPhase> kThreePhases{PlayPhase::Powdering, PlayPhase::Filling, PlayPhase::Polishing};
}  // namespace

// Sanding is skipped only in the first two levels of the game and in VIP levels: levels 1 and 2
// of the later cycles are sanded like any other.
TEST_F(PlayPhasesTest, EveryLevelOfTheFirstTwoCyclesSandsUnlessItIsAmongTheGamesFirstTwo) {
    for (int multiplier = 0; multiplier <= 1; ++multiplier)
        for (int level = 1; level <= 105; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level << " of cycle " << multiplier + 1);
            AtLevel(level, multiplier);
            const bool firstTwo = multiplier == 0 && level <= 2;
            EXPECT_EQ(PlayThePhases(), firstTwo ? kThreePhases : kFourPhases);
            EXPECT_EQ(firstDots, firstTwo ? (std::vector<bool>{true, false, false}) : (std::vector<bool>{true, false, false, false}));
        }
}

TEST_F(PlayPhasesTest, AVipLevelNeverSandsInAnyCycle) {
    for (auto [level, multiplier] : {std::pair{1, 0}, {3, 0}, {7, 0}, {1, 1}, {2, 1}, {13, 1}, {103, 2}}) {
        SCOPED_TRACE(testing::Message() << "VIP at level " << level << " of cycle " << multiplier + 1);
        AtLevel(level, multiplier, true);
        EXPECT_EQ(PlayThePhases(), kThreePhases);
        EXPECT_EQ(firstDots.size(), 3u);
    }
}

// The mission events of every level of the first two cycles: the level's overall number, its day
// (of the overall level), "tools" without "sanding" in levels 1 and 2 of every cycle (even where
// the later cycles sand), and the coins; the completion carries the level that was played.
TEST_F(PlayPhasesTest, MissionEventsOfEveryLevelNameItsDayAndItsTools) {
    for (int multiplier = 0; multiplier <= 1; ++multiplier)
        for (int level = 1; level <= 105; ++level) {
            const int overall = level + 105 * multiplier;
            SCOPED_TRACE(testing::Message() << "level " << level << " of cycle " << multiplier + 1 << " (" << overall << ")");
            AtLevel(level, multiplier);
            PlayThePhases();
            const auto started = AnalyticsSink::Instance().EventsNamed("missionStarted");
            const auto completed = AnalyticsSink::Instance().EventsNamed("missionCompleted");
            ASSERT_EQ(started.size(), static_cast<size_t>(overall));
            ASSERT_EQ(completed.size(), static_cast<size_t>(overall));
            const std::string tools = level < 3 ? "powder;filing;decorations" : "sanding;powder;filing;decorations";
            for (const AnalyticsRecord* r : {&started.back(), &completed.back()}) {
                SCOPED_TRACE(r->event);
                ASSERT_NE(Param(*r, "tools"), nullptr);
                EXPECT_EQ(*Param(*r, "missionName"), Text(std::to_string(overall)));
                EXPECT_EQ(*Param(*r, "missionStartedType"), Text("new"));
                EXPECT_EQ(*Param(*r, "day_level"), Number(Day(overall)));
                EXPECT_EQ(*Param(*r, "tools"), Text(tools));
                EXPECT_EQ(*Param(*r, "credit"), Number(345));
            }
            EXPECT_EQ(*Param(started.back(), "missionID"), Number(overall));
            // The record moved on to the next level (and into the next cycle after level 105).
            Progress& p = Progress::Instance();
            EXPECT_EQ(p.OverallLevel(), overall + 1);
        }
}

TEST_F(PlayPhasesTest, AVipLevelSendsItsOwnStartAndCompletionInsteadOfTheMission) {
    AtLevel(13, 1, true);
    PlayThePhases();
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("missionStarted").empty());
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("missionCompleted").empty());
    for (const char* name : {"vipLevelStarted", "vipLevelCompleted"}) {
        SCOPED_TRACE(name);
        const auto events = AnalyticsSink::Instance().EventsNamed(name);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].params.Keys(), (std::vector<std::string>{"vipLevelID", "lastMissionID"}));
        EXPECT_EQ(*Param(events[0], "vipLevelID"), Text("3"));
        EXPECT_EQ(*Param(events[0], "lastMissionID"), Number(13 + 105 - 1));
    }
    EXPECT_EQ(Progress::Instance().CurrentLevel(), 13);  // a VIP level does not advance the level
}
