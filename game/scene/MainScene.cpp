/*
 * Assembles the main scene in one pass, each builder taking pointers that earlier ones returned:
 * services, salon stage, hub screens, play side, game flow, reward screens and, if asked for,
 * autoplay. The hub screens need the stage's character handler, the play side needs the screens'
 * coin counter, and the flow states take references from all three. Where a link points at
 * something built later or changing during play, a lambda looks it up when called.
 */
#include "game/scene/MainScene.h"

#include "engine/core/Core.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"
#include "game/hub/HubScreens.h"
#include "game/hub/HubUi.h"
#include "game/autoplay/Autoplay.h"
#include "game/phases/ColorMixingController.h"
#include "game/phases/DippingStep.h"
#include "game/phases/RequestCard.h"
#include "game/rewards/RewardScreens.h"
#include "game/scene/GameplayScene.h"
#include "game/services/GameServices.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"
#include "game/stage/CameraManager.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/SalonStage.h"

namespace game {

namespace {
// The run's services (started by the splash scene, or here when a run starts in this scene), then
// the game's own single instances.
HapticsManager* BuildServices() {
    // Runs before the haptics lookup below, which only finds an object that is already in the
    // scene.
    GameServices::Start();
    engine::CreateGameObject("ColorMixingController").AddComponent<ColorMixingController>();
    BuildBackgroundController();
    // The search takes in inactive objects, so a switched-off haptics object is still found. When
    // there is none, the salon state and the reward screens are handed null.
    engine::GameObject* haptics = engine::Runtime::Current()->scene().FindIncludingInactive(HapticsManager::kObjectName);
    return haptics ? haptics->GetComponent<HapticsManager>() : nullptr;
}

// The object of the top-level flow: GameFlow first, so it wakes first and finds the states; the
// states' references are set while the object is still inactive, so they see them when they wake.
void BuildGameFlow(const SalonStage& stage, const HubScreens& screens, const GameplayScene& play, HapticsManager* haptics,
                   ItemsState*& itemsOut) {
    auto& go = engine::CreateGameObject("GameFlow");
    go.SetActive(false);
    auto& flow = go.AddComponent<GameFlow>();
    flow.fadeIn = screens.fadeIn;
    auto& hub = go.AddComponent<HubState>();
    auto& gameplay = go.AddComponent<GameplayState>();
    auto& items = go.AddComponent<ItemsState>();
    auto& tools = go.AddComponent<ToolsState>();
    auto& salon = go.AddComponent<SalonState>();
    auto& settings = go.AddComponent<SettingsState>();
    auto& collection = go.AddComponent<CollectionState>();

    hub.mHubUi = screens.hubUi;
    hub.mHubUiEvents = screens.hubUiEvents;
    hub.mainHubScene = stage.mainHubScene;
    hub.hubCamera = stage.hubCamera;
    hub.coinsObj = screens.coinsObj;
    hub.fadeIn = screens.fadeIn;
    hub.characterHandler = stage.characterHandler;
    // The buttons are copied out of the hub UI, so without a hub UI they are null too.
    hub.btn_salon = screens.hubUi ? screens.hubUi->btn_salon : nullptr;
    hub.btn_tools = screens.hubUi ? screens.hubUi->btn_tools : nullptr;
    hub.mConfirmationUi = screens.confirmationUi;

    gameplay.mPlayPhasesControl = play.playPhases;
    gameplay.mRewardPhasesControl = play.rewardPhases;
    gameplay.gamePlayScene = play.gamePlayScene;
    gameplay.fadeIn = screens.fadeIn;
    gameplay.coinsObj = screens.coinsObj;
    gameplay.mainCamera = stage.mainCamera;
    gameplay.skinColor = play.skinColors;
    gameplay.bgColor = play.backgroundColors;
    gameplay.handModel1 = play.handModel1;
    gameplay.handModel2 = play.handModel2;
    gameplay.handModelAllFingers = play.handModelAllFingers;
    gameplay.background = play.background;

    items.coinsObj = screens.coinsObj;
    tools.mToolsUi = screens.toolsUi;
    settings.mSettingsUi = screens.settingsUi;
    settings.mainCamera = stage.mainCamera;
    collection.mCollectionUi = screens.collectionUi;

    salon.mSalonUi = screens.salonUi;
    salon.coinsObj = screens.coinsObj;
    salon.mainHubScene = stage.mainHubScene;
    salon.salonCamera = stage.salonCamera;
    salon.hubCamera = stage.hubCamera;
    salon.mainCamera = stage.mainCamera;
    salon.walls = stage.walls;
    salon.floor1 = stage.floor1;
    salon.floor2 = stage.floor2;
    salon.interior = stage.interior;
    salon.audioClip = SoundBank::Get(SoundBank::Upgrade);
    salon.fadeIn = screens.fadeIn;
    salon.vibration = haptics;

    itemsOut = &items;
    go.SetActive(true);
}
// The reward phases' day/night switch of one glow light.
GlowLightSwitch LightSwitchOf(GlowNailLight* light) {
    // A missing light gives a switch with neither action set.
    if (!light) return {};
    // Both actions keep the raw pointer, so the light has to outlive whatever holds the switch.
    return {.lightOn = [light] { light->OnLightOn(); }, .lightOff = [light] { light->OnLightOff(); }};
}

}  // namespace

void BuildMainScene() {
    HapticsManager* haptics = BuildServices();
    SalonStage stage = BuildSalonStage();
    ItemsState* items = nullptr;
    // The items popup's close button leaves the items screen as the back key does.
    HubScreens screens = BuildHubScreens({.characterHandler = stage.characterHandler, .closeItems = [] {
                                              // The flow object does not exist yet when the
                                              // screens are built, so it is searched for at the
                                              // press. If the object or its items state is
                                              // missing, the press does nothing.
                                              if (engine::GameObject* flow = engine::FindObject("GameFlow"))
                                                  if (auto* state = flow->GetComponent<ItemsState>()) state->OnBackButtonPressed();
                                          }});
    GameplayScene play = BuildGameplayScene({.cameraManager = stage.cameraManager, .coins = screens.coinsObj});
    // Lets the hub UI draw a colour goal without knowing the mixing controller. An empty optional
    // means there is no controller or the draw gave no powders.
    if (screens.hubUi)
        screens.hubUi->createColorGoal = []() -> std::optional<RequestColorGoal> {
            ColorMixingController* mixing = ColorMixingController::Instance();
            if (!mixing) return std::nullopt;
            // The new goal is drawn before GetCurrentColorGoal is read below; the other order
            // could pair an older goal colour with the new powders' colours.
            MixedColorResult goal = mixing->CreateNewRandomColorGoal();
            if (goal.MixedPowders.empty()) return std::nullopt;
            return RequestColorGoal{mixing->GetCurrentColorGoal(), goal.MixedPowdersColors};
        };
    if (play.requestCard)
        play.requestCard->customerLook = [handler = stage.characterHandler]() -> std::optional<RequestCard::CustomerLook> {
            // The first character is asked for at every call, so the card follows whoever is there
            // at that moment; no handler or no character gives an empty result.
            Character* seated = handler ? handler->FirstCharacter() : nullptr;
            if (!seated) return std::nullopt;
            RequestCard::CustomerLook look;
            const Character::Look& chosen = seated->look();
            // The index is checked at both ends: with 5 hair colours, 0 to 4 are taken, while -1
            // or 5 leaves look.hair at its default. The top colour is checked separately, so one
            // bad index does not cost the other colour.
            if (chosen.hairColor >= 0 && chosen.hairColor < static_cast<int>(seated->hairColor.size()))
                look.hair = seated->hairColor[static_cast<size_t>(chosen.hairColor)];
            if (chosen.topColor >= 0 && chosen.topColor < static_cast<int>(seated->topsColor.size()))
                look.top = seated->topsColor[static_cast<size_t>(chosen.topColor)];
            return look;
        };
    // Comes once the stage, the screens and the play side exist. It also activates the flow
    // object, so whatever a state reads on waking must be set by then; the reward phases are wired
    // only afterwards.
    BuildGameFlow(stage, screens, play, haptics, items);

    // The reward screens, handed to the reward phases of the play side.
    RewardScreens rewards = BuildRewardScreens({.coinsObj = screens.coinsObj, .vibration = haptics});
    if (play.rewardPhases)
        play.rewardPhases->Wire(rewards, {.cameraManager = stage.cameraManager,
                                          .mainCamera = stage.mainCamera,
                                          .allFingersStep = play.handModelAllFingers,
                                          .coinsObj = screens.coinsObj,
                                          .vibration = haptics,
                                          .hand = LightSwitchOf(play.glowLights.hand),
                                          .background = LightSwitchOf(play.glowLights.background)});

    // "autoplay" among the game's options: the game plays itself.
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        // A run without a configured seed uses 1, so autoplay still gets a fixed seed.
        const AutoplaySettings autoplay = AutoplaySettings::FromArgs(rt->config().gameArgs, rt->config().seed.value_or(1));
        if (autoplay.enabled || autoplay.monkey) CreateAutoplay(autoplay);
    }
}

}  // namespace game
