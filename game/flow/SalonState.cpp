/*
 * Runs the salon decoration screen, where the interior, the walls and the floor are upgraded one
 * level at a time. A click on an upgrade checks and takes coins, while a rewarded upgrade skips
 * both; the two paths meet in the Update methods, which raise the level in Progress, change the
 * scene and send the analytics event. Awake subscribes to the screen and rebuilds the saved looks,
 * so the room is right before the first visit. OnEnter and OnExit switch the screen, the scene and
 * the cameras, and lastMilestone carries over between visits to tell a new day.
 */
#include "game/flow/SalonState.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlowConductor.h"
#include "game/flow/HubState.h"
#include "game/hub/SalonUi.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/stage/CameraRig.h"
#include "game/stage/StageLayout.h"
#include "game/base/Switches.h"

namespace {

// Turns a level into a material path by way of the enum E: the name of the member with that value
// is appended to the folder, with no separator added. A level without a member gives null, and the
// callers then leave the current material in place.
template <class E>
std::shared_ptr<engine::Material> LoadLook(const char* folder, int32_t level) {
    const E value = static_cast<E>(level);
    if (!IsDefined(value)) {
        DebugLogger::Log("SalonState", "no look for level " + std::to_string(level));
        return nullptr;
    }
    return engine::Resources::Load<engine::Material>(std::string(folder) + std::string(EnumName(value)));
}
}  // namespace

void SalonState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    if (mSalonUi) {
        mSubscriptions += mSalonUi->OnInteriorUpgradeClicked.Subscribe([this] { OnInteriorUpgradeClicked(); });
        mSubscriptions += mSalonUi->OnWallUpgradeClicked.Subscribe([this] { OnWallUpgradeClicked(); });
        mSubscriptions += mSalonUi->OnFloorUpgradeClicked.Subscribe([this] { OnFloorUpgradeClicked(); });
        mSubscriptions += mSalonUi->OnInteriorUpgradeRewarded.Subscribe(
            [this](bool rv, int price) { OnInteriorUpgradeRewarded(rv, price); });
        mSubscriptions +=
            mSalonUi->OnWallUpgradeRewarded.Subscribe([this](bool rv, int price) { OnWallUpgradeRewarded(rv, price); });
        mSubscriptions += mSalonUi->OnFloorUpgradeRewarded.Subscribe(
            [this](bool rv, int price) { OnFloorUpgradeRewarded(rv, price); });
        mSubscriptions += mSalonUi->OnBackClicked.Subscribe([this] { OnBackClicked(); });
        // Hidden only after the subscriptions are made; OnEnter shows it.
        mSalonUi->gameObject().SetActive(false);
    }
    Progress& p = Progress::Instance();
    // Taking the current milestone as the starting point means the first visit after loading is
    // not mistaken for a new day.
    lastMilestone = p.CurrentMilestone();

    // Level 1 is the bare room, and each level above it shows one more object: level 4 gives i =
    // 0, 1 and 2. The size check covers a saved level beyond the list.
    for (int32_t i = 0; i <= p.InteriorLevel() - 2 && i < static_cast<int32_t>(interior.size()); ++i)
        SetActive(interior[static_cast<size_t>(i)], true);
    // Walls and floor at level 1 keep the look the scene already has, so a material is applied
    // only from level 2 on.
    if (p.WallLevel() > 1) ApplyWall(p.WallLevel());
    if (p.FloorLevel() >= 2) ApplyFloor(p.FloorLevel());
}

// The handlers capture this object, so they must be gone before it is.
void SalonState::OnDestroy() { mSubscriptions.Clear(); }

void SalonState::OnEnter() {
    ++enterCount;
    Progress& p = Progress::Instance();
    // Set before the cameras are switched below, so that the move into the salon uses this blend
    // time.
    CameraRig::SetDefaultBlendTime(mainCamera, kBlendIn);
    // Coming from a level the camera is far away on the play stage: the blend would fly it
    // through the back wall and the shelves. It rises from the customer's chair instead.
    if (mainCamera && !StageLayout::InsideRoom(mainCamera->transform().position()))
        CameraRig::StartFrom(mainCamera, StageLayout::kSeatedShotPos, StageLayout::kSeatedShotTarget, StageLayout::kSeatedFieldOfView);
    SetSalonAmbientLight();
    if (mSalonUi) mSalonUi->gameObject().SetActive(true);
    // True once per milestone reached: with 3 stored and 4 reached, this visit offers the new day
    // button in place of the back button, then 4 is stored and the next visit has the back button
    // again.
    const bool newDay = lastMilestone < p.CurrentMilestone();
    if (newDay) lastMilestone = p.CurrentMilestone();
    if (mSalonUi) {
        SetActive(mSalonUi->btn_startNewDay, newDay);
        SetActive(mSalonUi->btn_back, !newDay);
    }
    SetActive(coinsObj, true);
    SetActive(mainHubScene, true);
    SetActive(salonCamera, true);
    SetActive(fadeIn, true);
    SetActive(hubCamera, false);
}

void SalonState::OnExit() {
    if (mSalonUi) mSalonUi->gameObject().SetActive(false);
    SetActive(mainHubScene, false);
    SetActive(salonCamera, false);
    SetActive(fadeIn, false);
    // Sets the blend time for the move away from the salon; the next OnEnter puts the other one
    // back.
    CameraRig::SetDefaultBlendTime(mainCamera, kBlendOut);
}

// Does the same as the back button on the screen, and returns true to report the press as handled.
bool SalonState::OnBackButtonPressed() {
    OnBackClicked();
    return true;
}

void SalonState::OnBackClicked() {
    // Turned on before the switch, so the hub camera is already active when OnExit turns the salon
    // camera off.
    SetActive(hubCamera, true);
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Hub);
}

void SalonState::OnInteriorUpgradeClicked() {
    Progress& p = Progress::Instance();
    // Read once, before the level goes up, so the amount checked, reported and charged is the same
    // even if the price depends on the level. The wall and floor clicks follow the same order.
    const int price = p.GetInteriorPrice();
    if (!p.CanAfford(price)) return;
    UpdateInterior(false, price);
    p.SetCurrency(p.Currency() - price);
}

void SalonState::OnWallUpgradeClicked() {
    Progress& p = Progress::Instance();
    const int price = p.GetWallPrice();
    if (!p.CanAfford(price)) return;
    UpdateWall(false, price);
    p.SetCurrency(p.Currency() - price);
}

void SalonState::OnFloorUpgradeClicked() {
    Progress& p = Progress::Instance();
    const int price = p.GetFloorPrice();
    if (!p.CanAfford(price)) return;
    UpdateFloor(false, price);
    p.SetCurrency(p.Currency() - price);
}

// The three rewarded handlers neither check nor take coins; the price they pass on only reaches
// the analytics event.
void SalonState::OnInteriorUpgradeRewarded(bool upgradeWithRV, int price) { UpdateInterior(upgradeWithRV, price); }
void SalonState::OnWallUpgradeRewarded(bool upgradeWithRV, int price) { UpdateWall(upgradeWithRV, price); }
void SalonState::OnFloorUpgradeRewarded(bool upgradeWithRV, int price) { UpdateFloor(upgradeWithRV, price); }

// Sound and vibration are extras: when either is not there, the upgrade goes on without it.
void SalonState::UpgradeFeedback() {
    if (AudioController::instance && audioClip) AudioController::instance->PlayAudio(audioClip);
    if (vibration) vibration->TriggerMediumImpact();
}

void SalonState::UpdateInterior(bool upgradeWithRV, int price) {
    UpgradeFeedback();
    Progress& p = Progress::Instance();
    p.SetInteriorLevel(p.InteriorLevel() + 1);
    // Uses the level just raised, with the same offset as Awake: going from 1 to 2 shows object 0.
    // Past the end of the list the level still counts and the event is still sent, but no object
    // appears.
    const int32_t index = p.InteriorLevel() - 2;
    if (index >= 0 && index < static_cast<int32_t>(interior.size())) {
        engine::GameObject* obj = interior[static_cast<size_t>(index)];
        SetActive(obj, true);
        // The effect is looked for on the first child only, and an object without one simply
        // appears.
        if (obj && obj->transform().childCount() > 0)
            if (auto* effect = obj->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>())
                effect->Play();
    }
    SendDecorationEvent("interior", upgradeWithRV, p.InteriorLevel(), price);
}

void SalonState::UpdateWall(bool upgradeWithRV, int price) {
    UpgradeFeedback();
    Progress& p = Progress::Instance();
    p.SetWallLevel(p.WallLevel() + 1);
    // Reads the raised level back from Progress, so the look follows what the record holds.
    ApplyWall(p.WallLevel());
    SendDecorationEvent("wall", upgradeWithRV, p.WallLevel(), price);
}

void SalonState::UpdateFloor(bool upgradeWithRV, int price) {
    UpgradeFeedback();
    Progress& p = Progress::Instance();
    p.SetFloorLevel(p.FloorLevel() + 1);
    ApplyFloor(p.FloorLevel());
    SendDecorationEvent("floor", upgradeWithRV, p.FloorLevel(), price);
}

// All walls share one material. A level with no look returns early and leaves them as they were.
void SalonState::ApplyWall(int32_t level) {
    auto material = LoadLook<Wall>(kWallMaterials, level);
    if (!material) return;
    for (engine::MeshRenderer* wall : walls)
        if (wall) wall->SetSharedMaterial(material);
}

void SalonState::ApplyFloor(int32_t level) {
    // The floor objects are swapped before the material is loaded, so even a level with no look
    // shows floor2, with the material it already has.
    SetActive(floor1, false);
    SetActive(floor2, true);
    auto material = LoadLook<Floor>(kFloorMaterials, level);
    if (!material || !floor2) return;
    if (auto* renderer = floor2->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(material);
}

// The level sent is the new one. A wall raised to level 3 for 250 coins gives type "wall",
// unlock_type "coins", upgrade_level 3 and credit_spent 250.
void SalonState::SendDecorationEvent(const char* type, bool upgradeWithRV, int32_t level, int price) {
    AnalyticsParams params{{"type", type},
                           {"unlock_type", upgradeWithRV ? "RV" : "coins"},
                           {"upgrade_level", static_cast<int64_t>(level)}};
    // A price of zero or less leaves the parameter out altogether instead of sending a 0.
    if (price > 0) params.Add("credit_spent", static_cast<int64_t>(price));
    VeskAnalyticsManager::LogCustomEvent("storeDecoration", params);
}
