// The salon state on plain scene objects: the decoration restored from the record, upgrades for
// coins and for a video with their analytics event, and the start-new-day button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"
#include "game/hub/SalonUi.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "support/CoreTestRuntime.h"

namespace {
// Drives SalonState through its screen's click handlers and its reward event, with no mouse,
// button or video involved. Boot stores a record, builds the SalonUi and a GameFlow object
// carrying the states, then lets the runtime take one step. The tests act on `ui` or `flow` and
// read the outcome from three places: the Progress singleton, the scene objects wired into the
// state, and the events kept by AnalyticsSink. Boot has to come first in each test, because the
// pointers are null until it has run.
class SalonStateTest : public ::testing::Test {
protected:
    // Takes the record as JSON instead of using SetUp, because each test needs its own record in
    // place before the states are created.
    void Boot(const std::string& progress) {
        rt = coretest::MakeRuntime();
        engine::PlayerPrefs::SetString("progress", progress);
        // These two materials are never registered or named, so a test can tell the salon's own
        // look by pointer and an upgrade by name.
        ownWall = std::make_shared<engine::Material>();
        ownFloor = std::make_shared<engine::Material>();
        // Registered under the path the upgrades are loaded from. The letters run from level 2, so
        // levels 2, 3, 4 and 5 stand for C, D, E and F. The name is set because WallMaterial()
        // reports the look by it.
        for (const char* name : {"WallC", "WallD", "WallE", "WallF"}) {
            auto m = std::make_shared<engine::Material>();
            m->name = name;
            engine::Resources::Registry().Register<engine::Material>(std::string("Prefab/SalonUpgrade/WallUpgrades/") + name, m);
        }
        for (const char* name : {"FloorC", "FloorD", "FloorE", "FloorF"}) {
            auto m = std::make_shared<engine::Material>();
            m->name = name;
            engine::Resources::Registry().Register<engine::Material>(std::string("Prefab/SalonUpgrade/FloorUpgrades/") + name, m);
        }
        auto& uiObj = engine::CreateGameObject("SalonUi");
        // Kept inactive until both buttons are assigned, so the component never becomes active
        // with null fields.
        uiObj.SetActive(false);
        ui = &uiObj.AddComponent<SalonUi>();
        ui->btn_back = &engine::CreateGameObject("btn_back", &uiObj.transform());
        ui->btn_startNewDay = &engine::CreateGameObject("btn_startNewDay", &uiObj.transform());
        uiObj.SetActive(true);

        auto& flowObj = engine::CreateGameObject("GameFlow");
        // The same order matters here: the states are added and the salon's fields filled while
        // the object is inactive, and only then is it switched on.
        flowObj.SetActive(false);
        flow = &flowObj.AddComponent<GameFlow>();
        flowObj.AddComponent<HubState>();
        flowObj.AddComponent<GameplayState>();
        flowObj.AddComponent<ItemsState>();
        flowObj.AddComponent<ToolsState>();
        salon = &flowObj.AddComponent<SalonState>();
        flowObj.AddComponent<SettingsState>();
        flowObj.AddComponent<CollectionState>();
        salon->mSalonUi = ui;
        // Two walls sharing one material, so a test can notice an upgrade that repaints only the
        // first.
        for (int i = 0; i < 2; ++i) {
            auto& wall = engine::CreateGameObject("wall");
            salon->walls.push_back(&wall.AddComponent<engine::MeshRenderer>(nullptr, ownWall));
        }
        // The first floor needs no renderer, since only its active flag is examined. The second
        // starts hidden and carries the renderer whose material the floor upgrades replace.
        salon->floor1 = &engine::CreateGameObject("floor1");
        salon->floor2 = &engine::CreateGameObject("floor2");
        salon->floor2->AddComponent<engine::MeshRenderer>(nullptr, ownFloor);
        salon->floor2->SetActive(false);
        // All decorations start hidden, so each one counted later was shown by the state. Interior
        // level n shows objects 0 to n - 2, which makes five objects enough up to level 6.
        for (int i = 0; i < 5; ++i) {
            auto& deco = engine::CreateGameObject("deco" + std::to_string(i));
            engine::CreateGameObject("sparkles", &deco.transform());
            deco.SetActive(false);
            salon->interior.push_back(&deco);
        }
        flowObj.SetActive(true);
        rt->Step();
    }

    std::string WallMaterial() const { return salon->walls[0]->sharedMaterial()->name; }
    // Reads the upgradable floor even while it is hidden, so a test that cares which floor is seen
    // must check the active flags too.
    std::string FloorMaterial() const {
        return salon->floor2->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name;
    }
    int DecorationsShown() const {
        int n = 0;
        for (auto* d : salon->interior) n += d->activeSelf() ? 1 : 0;
        return n;
    }

    // Only the runtime and the two materials are held by owning pointers; the raw pointers below
    // are borrowed from the scene.
    std::unique_ptr<engine::Runtime> rt;
    std::shared_ptr<engine::Material> ownWall, ownFloor;
    SalonUi* ui = nullptr;
    GameFlow* flow = nullptr;
    SalonState* salon = nullptr;
};

// Gives empty parameters when no event was sent, so a comparison of the keys fails cleanly instead
// of back() being called on an empty list.
AnalyticsParams LastDecorationEvent() {
    auto events = AnalyticsSink::Instance().EventsNamed("storeDecoration");
    return events.empty() ? AnalyticsParams{} : events.back().params;
}
}  // namespace

TEST_F(SalonStateTest, LevelOneKeepsTheSalonsOwnLook) {
    // The record names no wall, floor or interior level; each then counts as level 1, which has no
    // upgrade to show.
    Boot(R"({"currentLevel":4})");
    EXPECT_EQ(salon->walls[0]->sharedMaterial(), ownWall);
    EXPECT_TRUE(salon->floor1->activeSelf());
    EXPECT_FALSE(salon->floor2->activeSelf());
    EXPECT_EQ(DecorationsShown(), 0);
}

TEST_F(SalonStateTest, TheRecordedLookIsRestoredAtCreation) {
    // Three different levels, so a mix-up between the kinds would show: interior 4 gives 4 - 1 = 3
    // objects, wall 2 gives C, floor 5 gives F.
    Boot(R"({"currentLevel":4,"interiorLevel":4,"wallLevel":2,"floorLevel":5})");
    EXPECT_EQ(DecorationsShown(), 3);  // objects 0 to InteriorLevel - 2
    EXPECT_TRUE(salon->interior[2]->activeSelf());
    EXPECT_FALSE(salon->interior[3]->activeSelf());
    EXPECT_EQ(WallMaterial(), "WallC");  // the wall value numbered like the level
    EXPECT_EQ(salon->walls[1]->sharedMaterial()->name, "WallC");
    EXPECT_FALSE(salon->floor1->activeSelf());
    EXPECT_TRUE(salon->floor2->activeSelf());
    EXPECT_EQ(FloorMaterial(), "FloorF");
}

TEST_F(SalonStateTest, ACoinUpgradeChargesTheCoinsAndReportsThePrice) {
    Boot(R"({"currentLevel":4,"currency":500,"wallLevel":1})");
    ui->_OnWallClicked();  // the first wall upgrade costs 90
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.WallLevel(), 2);
    EXPECT_EQ(p.Currency(), 410);
    EXPECT_EQ(WallMaterial(), "WallC");
    AnalyticsParams e = LastDecorationEvent();
    // Compares a vector, so the order of the keys is checked along with their names.
    EXPECT_EQ(e.Keys(), (std::vector<std::string>{"type", "unlock_type", "upgrade_level", "credit_spent"}));
    EXPECT_EQ(std::get<std::string>(*e.Find("type")), "wall");
    EXPECT_EQ(std::get<std::string>(*e.Find("unlock_type")), "coins");
    // The level reported is the one reached, 2, not the one left. std::get also fixes the stored
    // type, since it throws for any other.
    EXPECT_EQ(std::get<int64_t>(*e.Find("upgrade_level")), 2);
    EXPECT_EQ(std::get<int64_t>(*e.Find("credit_spent")), 90);

    ui->_OnInteriorClicked();  // 110: shows the first decoration
    EXPECT_EQ(p.InteriorLevel(), 2);
    EXPECT_TRUE(salon->interior[0]->activeSelf());
    ui->_OnFloorClicked();  // 70: the upgradable floor replaces the salon's own
    EXPECT_FALSE(salon->floor1->activeSelf());
    EXPECT_EQ(FloorMaterial(), "FloorC");
    EXPECT_EQ(p.Currency(), 410 - 110 - 70);
}

TEST_F(SalonStateTest, AnUpgradeThatCannotBePaidChangesNothing) {
    // One coin short of the price of 90, the closest balance that must still be refused.
    Boot(R"({"currentLevel":4,"currency":89})");
    ui->_OnWallClicked();
    EXPECT_EQ(Progress::Instance().WallLevel(), 1);
    EXPECT_EQ(Progress::Instance().Currency(), 89);
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("storeDecoration").empty());
}

TEST_F(SalonStateTest, AVideoUpgradeIsFreeAndSendsNoPrice) {
    Boot(R"({"currentLevel":4,"currency":0,"floorLevel":3})");
    // Raised directly in place of a watched video. With a balance of 0 a charge could not pass
    // unnoticed, and level 3 becomes 4, whose floor is E.
    ui->OnFloorUpgradeRewarded.Raise(true, 0);
    EXPECT_EQ(Progress::Instance().FloorLevel(), 4);
    EXPECT_EQ(Progress::Instance().Currency(), 0);
    EXPECT_EQ(FloorMaterial(), "FloorE");
    AnalyticsParams e = LastDecorationEvent();
    // The price key is left out altogether, not sent as 0.
    EXPECT_EQ(e.Keys(), (std::vector<std::string>{"type", "unlock_type", "upgrade_level"}));
    EXPECT_EQ(std::get<std::string>(*e.Find("unlock_type")), "RV");
}

TEST_F(SalonStateTest, ANewDayShowsTheStartButtonOnceThenTheBackButton) {
    Boot(R"({"currentLevel":6})");
    // Set after Boot on purpose: the salon state was created on level 6 and has to notice the new
    // day on its next entry.
    Progress::Instance().SetCurrentLevel(7);  // day 3 begins while the state exists
    flow->_SwitchState(GameState::Salon);
    EXPECT_TRUE(ui->btn_startNewDay->activeSelf());
    EXPECT_FALSE(ui->btn_back->activeSelf());
    ui->_OnBackClicked();
    EXPECT_EQ(flow->CurrentStateId(), GameState::Hub);
    // The level has not changed since the last visit, so the start button has been used up and the
    // ordinary back button returns.
    flow->_SwitchState(GameState::Salon);
    EXPECT_FALSE(ui->btn_startNewDay->activeSelf());
    EXPECT_TRUE(ui->btn_back->activeSelf());
    EXPECT_TRUE(salon->OnBackButtonPressed());
    EXPECT_EQ(flow->CurrentStateId(), GameState::Hub);
}
