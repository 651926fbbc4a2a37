// The hub state on plain scene objects: what it does once per run, when it brings a customer in
// and with which delay, the badges, the back key and the skipped VIP offer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Light.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/uikit/PopupManager.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"
#include "game/hub/ConfirmationUi.h"
#include "game/progress/Progress.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "support/CoreTestRuntime.h"

namespace {
// Each path is also the name its figure gets in RegisterFigures, so a test can tell which kind of
// customer was spawned from the object's name.
constexpr const char* kRegular = "Test/Customer";
constexpr const char* kVip = "Test/VipCustomer";

// A stand-in customer: a Character with the real animator controller and nothing to dress.
void RegisterFigures() {
    // The inner lambda captures path by value because the registry keeps it and calls it long
    // after this loop has ended.
    for (const char* path : {kRegular, kVip})
        engine::Resources::Registry().RegisterPrefab(path, [path](engine::Transform* parent) -> engine::GameObject& {
            auto& go = engine::CreateGameObject(path, parent);
            // The figure is inactive while it is put together, so keepStateOnDisable is already
            // set on the animator when the object is switched on.
            go.SetActive(false);
            go.AddComponent<engine::Animator>(CustomerFigure::Controller()).keepStateOnDisable = true;
            go.AddComponent<Character>();
            go.SetActive(true);
            return go;
        });
}

// A button with its badge as child 0.
engine::GameObject& Button(const char* name) {
    // The badge starts hidden, so a badge found showing after Boot was switched on by the code
    // under test.
    auto& b = engine::CreateGameObject(name);
    engine::CreateGameObject("badge", &b.transform()).SetActive(false);
    return b;
}

// Builds the hub's surroundings from bare objects and runs the real GameFlow over them. A test
// calls Boot with a progress record, then switches states through flow and watches the spawner,
// the popups and the announcement count.
class HubStateTest : public ::testing::Test {
protected:
    // progress is the JSON record and ints are further preference keys, such as the unlocked
    // tools. Both are stored before the flow object is switched on, because the hub already acts
    // on them at creation and on its first entry.
    void Boot(const std::string& progress, std::vector<std::pair<std::string, int>> ints = {}) {
        rt = coretest::MakeRuntime();  // its preference store is the current one from here on
        engine::PlayerPrefs::SetString("progress", progress);
        for (auto& [k, v] : ints) engine::PlayerPrefs::SetInt(k, v);
        RegisterFigures();

        scene = &engine::CreateGameObject("MainHubScene");
        // The scene, the camera and the coins all start switched off, so finding them active after
        // Boot proves that entering the hub turned them on.
        scene->SetActive(false);
        hubCamera = &engine::CreateGameObject("HubCameras");
        hubCamera->SetActive(false);
        coins = &engine::CreateGameObject("coins");
        coins->SetActive(false);
        salon = &Button("btn_salon");
        tools = &Button("btn_tools");
        // The spawner hangs under the scene, so it becomes inactive along with it whenever the hub
        // is left.
        auto& spawner = engine::CreateGameObject("CharacterHandler", &scene->transform());
        handler = &spawner.AddComponent<CharacterHandler>();
        handler->pf_character = kRegular;
        handler->pf_vipCharacter = kVip;

        auto& popupObj = engine::CreateGameObject("PopupManager");
        // The popup manager stays inactive until its holder and its configuration are in place,
        // and is switched on only then.
        popupObj.SetActive(false);
        holder = &engine::CreateGameObject("holder");
        auto& confirmationObj = engine::CreateGameObject("ConfirmationUi", &holder->transform());
        confirmation = &confirmationObj.AddComponent<ConfirmationUi>();
        popups = &popupObj.AddComponent<PopupManager>();
        popups->mHolder = holder;
        popupObj.AddComponent<PopupManagerConfig>().mConfirmationPopup = confirmation;
        popupObj.SetActive(true);

        auto& flowObj = engine::CreateGameObject("GameFlow");
        // The flow object stays inactive until every state is added and the hub's fields are
        // filled in. Activating it earlier would start the hub with null references.
        flowObj.SetActive(false);
        flow = &flowObj.AddComponent<GameFlow>();
        hub = &flowObj.AddComponent<HubState>();
        flowObj.AddComponent<GameplayState>();
        flowObj.AddComponent<ItemsState>();
        flowObj.AddComponent<ToolsState>();
        flowObj.AddComponent<SalonState>();
        flowObj.AddComponent<SettingsState>();
        flowObj.AddComponent<CollectionState>();
        hub->mainHubScene = scene;
        hub->hubCamera = hubCamera;
        hub->coinsObj = coins;
        hub->characterHandler = handler;
        hub->btn_salon = salon;
        hub->btn_tools = tools;
        hub->mConfirmationUi = confirmation;
        announcements = 0;
        // Subscribed before the flow object is activated, so the announcement of the very first
        // entry is counted too.
        sub = hub->OnHubEntered.Subscribe([this] { ++announcements; });
        flowObj.SetActive(true);
        rt->Step();  // GameFlow's start: the first state is entered
    }

    // Seconds until the next customer appears under the spawner (-1 if none within `limit`).
    double TimeToSpawn(double limit = 3.0) {
        // Only an increase over the count at the time of the call ends the wait; customers already
        // standing there are ignored. The result is measured in whole frames, which is why the
        // tests allow 0.03 s around the expected delay.
        const int before = handler->CharacterCount();
        const double start = rt->time();
        while (rt->time() - start < limit) {
            rt->Step();
            if (handler->CharacterCount() > before) return rt->time() - start;
        }
        // A negative result cannot be mistaken for a delay: the tests read below zero as "nobody
        // came" and above zero as "somebody came".
        return -1.0;
    }

    // Leaves the hub for the Play state and comes back after finishing a level.
    void PlayLevel(int newLevel) {
        // The level changes while the Play state is current, so the hub finds the new number when
        // it is entered again.
        flow->_SwitchState(GameState::Play);
        Progress::Instance().SetCurrentLevel(newLevel);
        flow->_SwitchState(GameState::Hub);
    }

    // The raw pointers below are filled in anew by each Boot. Members are destroyed in reverse
    // order, so at the end of a test sub is released before the runtime.
    std::unique_ptr<engine::Runtime> rt;
    engine::GameObject *scene = nullptr, *hubCamera = nullptr, *coins = nullptr, *salon = nullptr, *tools = nullptr,
                       *holder = nullptr;
    CharacterHandler* handler = nullptr;
    ConfirmationUi* confirmation = nullptr;
    PopupManager* popups = nullptr;
    GameFlow* flow = nullptr;
    HubState* hub = nullptr;
    int announcements = 0;
    engine::Subscription sub;
};

// activeSelf is the badge's own switch, so the answer does not depend on whether its parents are
// active.
bool BadgeShown(engine::GameObject* button) { return button->transform().GetChild(0)->gameObject().activeSelf(); }
}  // namespace

TEST_F(HubStateTest, CreationReopensTheSpawnAndRebuildsOwnedTools) {
    Boot(R"({"currentLevel":6,"last_levelof_character_spawn":6,"isVipLevel":false,"isVipProgres":true})",
         {{"unlocked_filers3", 1}, {"unlocked_machines2", 1}});
    Progress& p = Progress::Instance();
    // The spawn counter went one back, so the first entry of the run spawned for level 6 again.
    EXPECT_EQ(p.LastLevelOfCharacterSpawn(), 6);
    // The counter would read 6 even if nothing had happened; the announcement is what shows that
    // the entry really spawned.
    EXPECT_EQ(announcements, 1);
    // The record had this flag set, but its level is a regular one, so it is cleared.
    EXPECT_FALSE(p.IS_VIP_PROGRESS());
    // Boot stored neither of these two keys: the first filer and the first sticker are granted
    // without having been unlocked.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("unlocked_filers1"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("unlocked_stickers1"), 1);
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Filer, 1));
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Filer, 3));
    // Owning filer 3 does not imply filer 2; each tool is rebuilt from its own key.
    EXPECT_FALSE(p.IsToolClaimed(ToolFamily::Filer, 2));
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Machine, 2));
}

TEST_F(HubStateTest, APendingVipIsScheduledAgainAtStart) {
    Boot(R"({"currentLevel":6,"isVipLevel":true,"isVipSpawned":true,"isVipProgres":true})");
    Progress& p = Progress::Instance();
    EXPECT_TRUE(p.IS_VIP_PROGRESS());   // kept: only a regular level clears it
    EXPECT_TRUE(p.IS_VIP_SPAWNED());    // cleared at creation, set again by the first entry
    // Were the spawned flag from the record still in force, the VIP would count as already here
    // and this wait would return -1.
    EXPECT_GT(TimeToSpawn(), 0.0);
    ASSERT_NE(handler->FirstCharacter(), nullptr);
    EXPECT_EQ(handler->FirstCharacter()->gameObject().name, kVip);
}

TEST_F(HubStateTest, SpawnDelaysFollowTheFirstCustomerAndNewDays) {
    Boot(R"({"currentLevel":4})");
    // First customer of the run: 0.5 s.
    EXPECT_NEAR(TimeToSpawn(), 0.5, 0.03);
    // Level 5 is in the same day (4-6): 1 s.
    PlayLevel(5);
    EXPECT_NEAR(TimeToSpawn(), 1.0, 0.03);
    // Level 7 begins day 3: 0.5 s again.
    PlayLevel(7);
    EXPECT_NEAR(TimeToSpawn(), 0.5, 0.03);
    // One announcement for each entry that brought a customer: the start, level 5 and level 7.
    EXPECT_EQ(announcements, 3);
    EXPECT_EQ(Progress::Instance().LastLevelOfCharacterSpawn(), 7);
}

TEST_F(HubStateTest, ReturningFromAScreenSpawnsNobodyAndAnnouncesNothing) {
    Boot(R"({"currentLevel":4})");
    // The first customer must have arrived before the loop, or the late arrival would be taken for
    // a spawn caused by a screen.
    ASSERT_GT(TimeToSpawn(), 0.0);
    for (GameState screen : {GameState::Tools, GameState::Items, GameState::Settings, GameState::Collection,
                             GameState::Salon}) {
        flow->_SwitchState(screen);
        flow->_SwitchState(GameState::Hub);
        // Waiting 1.5 s outlasts the longest spawn delay, 1 s, so a customer scheduled by mistake
        // would be seen.
        EXPECT_LT(TimeToSpawn(1.5), 0.0) << ToString(screen);
    }
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(handler->CharacterCount(), 1);
}

TEST_F(HubStateTest, AVipAlreadySpawnedInThisRunIsNotSpawnedAgain) {
    // The record does not say the VIP has spawned; that is noted during this run, by the first
    // entry.
    Boot(R"({"currentLevel":4,"isVipLevel":true})");
    ASSERT_GT(TimeToSpawn(), 0.0);
    flow->_SwitchState(GameState::Tools);
    flow->_SwitchState(GameState::Hub);
    EXPECT_LT(TimeToSpawn(1.5), 0.0);
    EXPECT_EQ(announcements, 1);
}

TEST_F(HubStateTest, EnteringLightsTheSalonAndShowsItsObjectsLeavingHidesThem) {
    Boot(R"({"currentLevel":4})");
    auto& rs = engine::RenderSettings::Get();
    EXPECT_EQ(rs.ambientMode, engine::AmbientMode::Trilight);
    // One channel of each of the three ambient colours is compared, as a byte over 255: 246 gives
    // about 0.965.
    EXPECT_NEAR(rs.ambientSkyColor.g, 246.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(rs.ambientEquatorColor.r, 142.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(rs.ambientGroundColor.b, 169.0f / 255.0f, 1e-4f);
    EXPECT_TRUE(scene->activeSelf());
    EXPECT_TRUE(hubCamera->activeSelf());
    EXPECT_TRUE(coins->activeSelf());
    flow->_SwitchState(GameState::Play);
    EXPECT_FALSE(scene->activeSelf());
    EXPECT_FALSE(hubCamera->activeSelf());
    EXPECT_FALSE(coins->activeSelf());
}

TEST_F(HubStateTest, BadgesShowWhatCanBeBoughtOrClaimed) {
    // ints holds the tool keys handed to Boot; salon and tools are the badges expected afterwards.
    struct Case {
        const char* progress;
        std::vector<std::pair<std::string, int>> ints;
        bool salon, tools;
    };
    // At level 1 the filers, stickers and machines 2 and 3 are unlocked; claiming them all clears the tools badge.
    const std::vector<std::pair<std::string, int>> allClaimed{
        {"unlocked_filers2", 1},   {"unlocked_filers3", 1},   {"unlocked_stickers2", 1},
        {"unlocked_stickers3", 1}, {"unlocked_machines2", 1}, {"unlocked_machines3", 1}};
    // The first two cases sit either side of the price: 69 coins are one short, 70 are enough. In
    // the next two, 5000 coins light no badge once all three salon levels are at 6, 5 and 5, but
    // do with the floor at 4. The last has no coins and unclaimed tools, so only the tools badge
    // shows.
    const Case cases[] = {
        {R"({"currentLevel":2,"currency":69})", allClaimed, false, false},
        {R"({"currentLevel":2,"currency":70})", allClaimed, true, false},  // the first floor costs 70
        {R"({"currentLevel":2,"currency":5000,"interiorLevel":6,"wallLevel":5,"floorLevel":5})", allClaimed, false, false},
        {R"({"currentLevel":2,"currency":5000,"interiorLevel":6,"wallLevel":5,"floorLevel":4})", allClaimed, true, false},
        {R"({"currentLevel":2,"currency":0})", {}, false, true},
    };
    for (const Case& c : cases) {
        Boot(c.progress, c.ints);
        EXPECT_EQ(BadgeShown(salon), c.salon) << c.progress;
        EXPECT_EQ(BadgeShown(tools), c.tools) << c.progress;
        // The old runtime goes before the next Boot, whose assignment would otherwise create the
        // new one while the old still exists. The singletons follow, so that the next case starts
        // from its own record.
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

TEST_F(HubStateTest, BackKeyOpensTheConfirmationWhichTheKeyClosesAgainAndYesQuits) {
    Boot(R"({"currentLevel":4})");
    EXPECT_TRUE(hub->OnBackButtonPressed());
    EXPECT_EQ(popups->TopPopup(), confirmation);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(hub->OnBackButtonPressed());  // the popup answers as "No"
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_FALSE(holder->activeSelf());
    // Closing the popup with the key must not quit; the third press opens it again so that "Yes"
    // can be tried.
    EXPECT_FALSE(rt->quitRequested());
    EXPECT_TRUE(hub->OnBackButtonPressed());
    confirmation->_YesClicked();
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(HubStateTest, SkippingTheVipSendsHerOutAndBringsARegularCustomer) {
    Boot(R"({"currentLevel":4,"isVipLevel":true,"last_levelof_character_spawn":1})");
    ASSERT_GT(TimeToSpawn(), 0.0);
    // Fetched before the skip, while the VIP is the only figure under the spawner.
    Character* vip = handler->FirstCharacter();
    Progress::Instance().SetIS_VIP_LEVEL(false);  // as the hub screen's skip button does
    hub->OnVipSkipped();
    EXPECT_TRUE(vip->gameObject().GetComponent<engine::Animator>()->GetBool(Character::kWalkOut));
    // The counter already stands at the current level here, before the regular customer has
    // appeared.
    EXPECT_EQ(Progress::Instance().LastLevelOfCharacterSpawn(), 4);
    EXPECT_NEAR(TimeToSpawn(), 1.0, 0.03);  // the regular customer comes a second later
    // The VIP is still child 0 while she walks out, so the newcomer is child 1.
    EXPECT_EQ(handler->transform().GetChild(1)->gameObject().name, kRegular);
}
