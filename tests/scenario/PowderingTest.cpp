// A player in the powdering phase: the first level takes the requested nail at once; later
// levels tap through the nail-shape and powder sheets, earn a star for the requested shape or a
// mix made exactly from the goal's powders, and a video try that is declined or missing leaves
// the sheet open for an ordinary pick. Every run reports the step as "powder" to analytics.
// The test's own taps make the choices; once the nail is chosen, autoplay (off until then)
// shapes the powder on the nail so that the phase can end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/autoplay/Autoplay.h"
#include "engine/ui/Image.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/phases/ColorMixingController.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "support/game/GameHarness.h"

namespace {
const std::string kPanel = "PowderingUi/powderingUiPanel";

PlayPhasesControl* Phases(GameHarness& game) { return game.FindComponent<PlayPhasesControl>(true); }

bool InPhase(GameHarness& game, PlayPhase phase) {
    PlayPhasesControl* control = Phases(game);
    return control && control->CurrentPhase() == phase;
}

bool Shown(GameHarness& game, const std::string& path) { return game.Find(path) != nullptr; }

// A game whose autoplay waits to be handed the shaping.
HarnessOptions Options(std::optional<std::string> record = std::nullopt, std::vector<std::string> args = {}) {
    args.push_back("autoplay");
    args.push_back("autoplay-vip=0");
    return HarnessOptions{.storedProgress = std::move(record), .gameArgs = std::move(args)};
}
void StartWithoutAutoplay(GameHarness& game) {
    game.Start();
    game.FindComponent<AutoplayDriver>(true)->SetEnabled(false);
}
// The choice is made: autoplay shapes the powder until the phase moves on to filing.
bool ShapeUntilFiling(GameHarness& game) {
    game.FindComponent<AutoplayDriver>(true)->SetEnabled(true);
    return game.WaitUntil([&] { return InPhase(game, PlayPhase::Filling); }, 90.0);
}

// From the hub: the customer sits and asks, and the player taps to start.
void StartLevelFromHub(GameHarness& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.ScreenPointOf("tapToStart").has_value(); }, 15.0));
    game.TapUi("tapToStart");
    // Autoplay sands the nails first (levels from 3 on begin with sanding), then steps aside.
    auto* driver = game.FindComponent<AutoplayDriver>(true);
    driver->SetEnabled(true);
    ASSERT_TRUE(game.WaitUntil([&] { return InPhase(game, PlayPhase::Powdering); }, 90.0));
    driver->SetEnabled(false);
}

// Waits for a sheet of the panel and looks at it for a moment, as a player does.
void WaitForSheet(GameHarness& game, const char* sheet) {
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game, kPanel + "/" + sheet); }, 10.0)) << sheet;
    game.Wait(0.3);
}

std::vector<AnalyticsRecord> PowderEvents() {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& r : AnalyticsSink::Instance().Events()) {
        const AnalyticsValue* tool = r.params.Find("miniMissionName");
        if (tool && *tool == AnalyticsValue(std::string("powder"))) out.push_back(r);
    }
    return out;
}
}  // namespace

TEST(Powdering, TheFirstLevelDipsTheRequestedNailWithoutAChoiceAndGoesOnToFiling) {
    GameHarness game(Options());
    StartWithoutAutoplay(game);
    ASSERT_TRUE(game.WaitUntil([&] { return InPhase(game, PlayPhase::Powdering); }, 5.0));
    EXPECT_EQ(Phases(game)->TotalPhaseCount(), 3);
    // No sheet opens on the first level: the requested nail is dipped at once.
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(Shown(game, kPanel + "/nailSelectionPanel"));
        EXPECT_FALSE(Shown(game, kPanel + "/powderSelectionPanel"));
        game.Wait(0.1);
    }
    ASSERT_TRUE(ShapeUntilFiling(game));
    EXPECT_EQ(Progress::Instance().SelectedNailShape, NailShape::Oval);
    EXPECT_EQ(Phases(game)->starRatingCounter, 0);

    auto events = PowderEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "miniLevelStarted");
    EXPECT_EQ(events[1].event, "miniLevelCompleted");
    // The mission is open during the level, so the mission id is left to the backend.
    EXPECT_EQ(events[0].params.Keys(), (std::vector<std::string>{"missionType", "miniMissionName", "miniMissionID"}));
    EXPECT_EQ(*events[0].params.Find("missionType"), AnalyticsValue(std::string("regular")));
    EXPECT_EQ(*events[0].params.Find("miniMissionID"), AnalyticsValue(int64_t{1}));
    EXPECT_EQ(*events[1].params.Find("miniMissionID"), AnalyticsValue(int64_t{1}));
    // The step's objects are put away with the phase.
    EXPECT_FALSE(Shown(game, "PowderingUi/powderingUiPanel"));
    EXPECT_FALSE(Shown(game, "PowderingStep"));
}

TEST(Powdering, TappingTheRequestedShapeAndAPowderEarnsItsStar) {
    GameHarness game(Options(R"({"currentLevel":5})"));  // the customer asks for a Stiletto
    StartWithoutAutoplay(game);
    StartLevelFromHub(game);
    WaitForSheet(game, "nailSelectionPanel");
    EXPECT_TRUE(Shown(game, kPanel + "/customerRequestPanel/img_nail"));
    ASSERT_TRUE(game.TapUi("nail_Stiletto"));  // listed first
    WaitForSheet(game, "powderSelectionPanel");
    EXPECT_FALSE(Shown(game, kPanel + "/customerRequestPanel"));  // the request was the shape
    ASSERT_TRUE(game.TapUi("powder_Lavender"));
    game.Wait(0.2);
    EXPECT_FALSE(Shown(game, kPanel + "/powderSelectionPanel"));
    EXPECT_EQ(Phases(game)->starRatingCounter, 1);
    EXPECT_EQ(Progress::Instance().SelectedNailShape, NailShape::Stiletto);
    EXPECT_EQ(Progress::Instance().SelectedPowder, Powder::Lavender);
    ASSERT_TRUE(ShapeUntilFiling(game));
    EXPECT_EQ(Phases(game)->starRatingCounter, 1);
}

TEST(Powdering, ADeclinedOrMissingVideoTryLeavesTheSheetOpenForAnOrdinaryPick) {
    for (const char* ads : {"ads=decline", "ads=unavailable"}) {
        SCOPED_TRACE(ads);
        GameHarness game(Options(R"({"currentLevel":5})", {ads}));
        StartWithoutAutoplay(game);
        StartLevelFromHub(game);
        WaitForSheet(game, "nailSelectionPanel");
        const std::string tryCoffin = kPanel + "/nailSelectionPanel/scroll/content/nail_Coffin/btn_rv";
        ASSERT_TRUE(game.TapUi(tryCoffin));
        game.Wait(1.0);
        EXPECT_TRUE(Shown(game, kPanel + "/nailSelectionPanel"));
        EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("rvWatched").empty());
        // A locked card itself does nothing; an unlocked one goes on.
        ASSERT_TRUE(game.TapUi("nail_Coffin"));
        game.Wait(0.3);
        EXPECT_TRUE(Shown(game, kPanel + "/nailSelectionPanel"));
        ASSERT_TRUE(game.TapUi("nail_Oval"));
        WaitForSheet(game, "powderSelectionPanel");
        ASSERT_TRUE(game.TapUi("powder_Peach"));
        ASSERT_TRUE(ShapeUntilFiling(game));
        EXPECT_EQ(Phases(game)->starRatingCounter, 0);
        EXPECT_EQ(Progress::Instance().GetNailShapeStatus(NailShape::Coffin), ItemStatus::Locked);
    }
}

TEST(Powdering, AMixOfTheGoalsPowdersTappedInThePaletteEarnsTheMixingStar) {
    GameHarness game(Options(R"({"currentLevel":6})"));  // the customer asks for a mix
    StartWithoutAutoplay(game);
    StartLevelFromHub(game);
    WaitForSheet(game, "nailSelectionPanel");
    ASSERT_TRUE(game.TapUi("nail_Oval"));
    WaitForSheet(game, "powderSelectionPanel");
    ASSERT_TRUE(Shown(game, kPanel + "/customerRequestPanel/img_mixing"));
    ASSERT_TRUE(game.TapUi(kPanel + "/powderSelectionPanel/buttonContainer/mixing_btn/rv_badge"));
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game, "mixingPack"); }, 3.0));
    game.Wait(1.2);

    // The goal the hub drew for this customer: all three unlocked powders.
    const MixedColorResult goal = ColorMixingController::Instance()->currentMixedColorResult;
    ASSERT_EQ(goal.MixedPowders.size(), 3u);
    for (auto it = goal.MixedPowders.rbegin(); it != goal.MixedPowders.rend(); ++it) {
        ASSERT_TRUE(game.TapUi("powder_" + std::string(EnumName(*it))));
        game.Wait(2.6);
    }
    ASSERT_TRUE(Shown(game, kPanel + "/applyMixColorBtn"));
    ASSERT_TRUE(game.TapUi(kPanel + "/applyMixColorBtn"));
    game.Wait(0.2);
    EXPECT_FALSE(Shown(game, kPanel + "/powderSelectionPanel"));
    EXPECT_EQ(Phases(game)->starRatingCounter, 1);
    ASSERT_TRUE(ShapeUntilFiling(game));
    EXPECT_FALSE(Shown(game, "mixingPack"));
}

// Which sheet the panel opens with, by the overall level: none on the game's first level (the
// request is dipped at once), the powder sheet on its second (the shape is not asked), and the
// nail-shape sheet everywhere else, VIP levels and the later cycles' first two levels included.
TEST(Powdering, TheSecondLevelOfTheGameAloneOpensThePowderSheetFirst) {
    struct Case {
        const char* record;
        const char* first;  // the sheet that opens; nullptr: none
    };
    const Case cases[] = {
        {R"({"currentLevel":2})", "powderSelectionPanel"},
        {R"({"currentLevel":2,"isVipLevel":true,"currentVipLevel":1})", "nailSelectionPanel"},
        {R"({"currentLevel":3})", "nailSelectionPanel"},
        {R"({"currentLevel":2,"level_multiplier":1})", "nailSelectionPanel"},
        {R"({"currentLevel":1,"level_multiplier":1})", "nailSelectionPanel"},
        {R"({"currentLevel":1})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        GameHarness game({.storedProgress = std::string(c.record)});
        game.Start();
        // Straight into the level; a sanding phase is ended as its step would end it.
        if (game.Flow()->CurrentStateId() != GameState::Play) game.Flow()->_SwitchState(GameState::Play);
        ASSERT_TRUE(game.WaitUntil([&] { return Phases(game)->CurrentPhase().has_value(); }, 5.0));
        if (InPhase(game, PlayPhase::Sanding)) Phases(game)->_OnPhaseFinished();
        ASSERT_TRUE(InPhase(game, PlayPhase::Powdering));
        const std::string nails = kPanel + "/nailSelectionPanel", powders = kPanel + "/powderSelectionPanel";
        bool sawNails = false, sawPowders = false;
        for (int i = 0; i < 40; ++i) {  // the step's intro, then a look at the panel
            game.Wait(0.1);
            sawNails |= Shown(game, nails);
            sawPowders |= Shown(game, powders);
        }
        EXPECT_EQ(sawNails, c.first && std::string(c.first) == "nailSelectionPanel");
        EXPECT_EQ(sawPowders, c.first && std::string(c.first) == "powderSelectionPanel");
    }
}
