// The simple screen states: each shows its screen on entry, hides it on exit, and goes back to
// the hub on its back button and the back key; settings also cuts the camera blend.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/CameraRig.h"
#include "engine/core/Core.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/uikit/PopupManager.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"
#include "game/hub/CollectionUi.h"
#include "game/hub/ItemsPopupUi.h"
#include "game/hub/SettingsUi.h"
#include "game/hub/ToolsUi.h"
#include "support/CoreTestRuntime.h"

namespace {
// Runs the Tools, Settings, Collection and Items states inside a real GameFlow, with the screens
// as bare components. SetUp wires each screen into its state while the flow object is inactive,
// then activates it and steps once. The tests switch states with _SwitchState, leave through a
// screen's back handler or the state's back key, and check that the flow is in the hub and the
// screen hidden. No step runs between an action and its checks, so showing and hiding must happen
// within the call itself.
class ScreenStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        engine::PlayerPrefs::SetString("progress", R"({"currentLevel":4})");
        // The screens are left active here; nothing in this fixture hides them. That they are
        // hidden when a test begins is the work of the states, which the first test checks.
        toolsUi = &engine::CreateGameObject("ToolsUi").AddComponent<ToolsUi>();
        settingsUi = &engine::CreateGameObject("SettingsUi").AddComponent<SettingsUi>();
        collectionUi = &engine::CreateGameObject("CollectionUi").AddComponent<CollectionUi>();
        camera = &engine::CreateGameObject("MainCamera");
        brain = &camera->AddComponent<engine::CameraBrain>();
        // A blend other than 0, so that cutting it to 0 can be seen.
        brain->SetDefaultBlend(1.0f);
        coins = &engine::CreateGameObject("coins");
        // Hidden at the start, so finding the coins active later proves that entering the items
        // state showed them.
        coins->SetActive(false);

        auto& popupObj = engine::CreateGameObject("PopupManager");
        // Inactive until its config names the items popup, so the manager does not start without
        // it.
        popupObj.SetActive(false);
        items = &engine::CreateGameObject("ItemsPopupUi").AddComponent<ItemsPopupUi>();
        popups = &popupObj.AddComponent<PopupManager>();
        popupObj.AddComponent<PopupManagerConfig>().mItemsPopup = items;
        popupObj.SetActive(true);

        auto& flowObj = engine::CreateGameObject("GameFlow");
        // Holds the states back until their screens, camera and coins are assigned.
        flowObj.SetActive(false);
        flow = &flowObj.AddComponent<GameFlow>();
        flowObj.AddComponent<HubState>();
        flowObj.AddComponent<GameplayState>();
        flowObj.AddComponent<ItemsState>().coinsObj = coins;
        flowObj.AddComponent<ToolsState>().mToolsUi = toolsUi;
        flowObj.AddComponent<SalonState>();
        auto& settings = flowObj.AddComponent<SettingsState>();
        settings.mSettingsUi = settingsUi;
        settings.mainCamera = camera;
        flowObj.AddComponent<CollectionState>().mCollectionUi = collectionUi;
        flowObj.SetActive(true);
        rt->Step();
    }

    std::unique_ptr<engine::Runtime> rt;
    ToolsUi* toolsUi = nullptr;
    SettingsUi* settingsUi = nullptr;
    CollectionUi* collectionUi = nullptr;
    ItemsPopupUi* items = nullptr;
    PopupManager* popups = nullptr;
    engine::GameObject *camera = nullptr, *coins = nullptr;
    engine::CameraBrain* brain = nullptr;
    GameFlow* flow = nullptr;
};
}  // namespace

// The hub is both the end of one case and the start of the next, so the cases can share one flow.
// A failed return to the hub would also disturb the cases after it.
TEST_F(ScreenStatesTest, EachScreenIsHiddenUntilItsStateAndItsBackButtonReturnsToTheHub) {
    struct Case {
        GameState state;
        engine::Component* screen;
        std::function<void()> back;
    };
    const Case cases[] = {
        {GameState::Tools, toolsUi, [&] { toolsUi->_OnBackClicked(); }},
        {GameState::Settings, settingsUi, [&] { settingsUi->_OnBackClicked(); }},
        {GameState::Collection, collectionUi, [&] { collectionUi->_OnBackClicked(); }},
    };
    for (const Case& c : cases) {
        // Checked before the switch, so a screen that was visible all along cannot pass as shown
        // by its state.
        EXPECT_FALSE(c.screen->gameObject().activeSelf()) << ToString(c.state);
        flow->_SwitchState(c.state);
        EXPECT_TRUE(c.screen->gameObject().activeSelf()) << ToString(c.state);
        c.back();
        EXPECT_EQ(flow->CurrentStateId(), GameState::Hub) << ToString(c.state);
        EXPECT_FALSE(c.screen->gameObject().activeSelf()) << ToString(c.state);
    }
}

TEST_F(ScreenStatesTest, LeavingTheSettingsCutsTheCameraBlend) {
    flow->_SwitchState(GameState::Settings);
    // Entering must leave the blend alone; only the way out sets it to 0.
    EXPECT_FLOAT_EQ(brain->DefaultBlend(), 1.0f);
    // Leaves by the back key, where the test above uses the screen's button. The result true means
    // the state handled the key.
    EXPECT_TRUE(flow->CurrentState()->OnBackButtonPressed());
    EXPECT_FLOAT_EQ(brain->DefaultBlend(), 0.0f);
    EXPECT_EQ(flow->CurrentStateId(), GameState::Hub);
}

TEST_F(ScreenStatesTest, TheItemsScreenIsThePopupWithTheCoinsAndOnlyTheBackKeyLeavesIt) {
    flow->_SwitchState(GameState::Items);
    // The popup must be registered with the manager as its top one, not just be an active object.
    EXPECT_EQ(popups->TopPopup(), items);
    EXPECT_TRUE(items->gameObject().activeSelf());
    EXPECT_TRUE(coins->activeSelf());
    EXPECT_TRUE(flow->CurrentState()->OnBackButtonPressed());
    EXPECT_EQ(flow->CurrentStateId(), GameState::Hub);
    // The count shows that the popup was closed through the manager. Hiding its object alone would
    // leave it open there.
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_FALSE(items->gameObject().activeSelf());
}
