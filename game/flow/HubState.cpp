/*
 * Runs the hub between levels and decides who walks in. Each entry compares the level, the VIP
 * flags and the milestone in Progress with what was stored at earlier entries, then schedules at
 * most one customer after a delay. Events from the hub screen are turned into switches of the
 * top-level state through the conductor. Awake must come first, as it subscribes to those events
 * and corrects the saved spawn and VIP flags for a new run.
 */
#include "game/flow/HubState.h"

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "game/flow/GameFlowConductor.h"
#include "game/hub/HubUiEvents.h"
#include "game/uikit/PopupManager.h"
#include "game/hub/ConfirmationUi.h"
#include "game/hub/HubUi.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CharacterHandler.h"
#include "game/base/Switches.h"

namespace {

void ShowBadge(engine::GameObject* button, bool visible) {
    // A button without children has no badge to switch, and GetChild(0) must not be asked for one.
    if (!button || button->transform().childCount() == 0) return;
    button->transform().GetChild(0)->gameObject().SetActive(visible);
}

// A tool of a family counts for the badge when it is unlocked but not yet claimed.
template <class E>
int ClaimableTools(ToolFamily family, ItemStatus (Progress::*status)(E) const) {
    Progress& p = Progress::Instance();
    int count = 0;
    // Starts at 1, so the first tool of a family never counts. Claims are numbered from 1 while
    // the enumeration starts at 0: value 1 is looked up as claimed tool 2.
    for (int value = 1; value < EnumCount<E>(); ++value)
        if ((p.*status)(static_cast<E>(value)) == ItemStatus::Unlocked && !p.IsToolClaimed(family, value + 1)) ++count;
    return count;
}
}  // namespace

// The salon's three-colour ambient light of the hub and the salon screens.
void SetSalonAmbientLight() {
    auto& rs = engine::RenderSettings::Get();
    rs.ambientMode = engine::AmbientMode::Trilight;
    rs.ambientSkyColor = {1.0f, 0.9647059f, 0.8352941f, 1.0f};
    rs.ambientEquatorColor = {0.5568628f, 0.6431373f, 0.7058824f, 1.0f};
    rs.ambientGroundColor = {0.7921569f, 0.7490196f, 0.6627451f, 1.0f};
}

void HubState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    Progress& progress = Progress::Instance();

    if (mHubUiEvents) {
        mSubscriptions += mHubUiEvents->OnPlayClicked.Subscribe([this] { OnPlayClicked(); });
        mSubscriptions += mHubUiEvents->OnNailShapesClicked.Subscribe([this] { OnNailShapesClicked(); });
        mSubscriptions += mHubUiEvents->OnToolsClicked.Subscribe([this] { OnToolsClicked(); });
        mSubscriptions += mHubUiEvents->OnSalonClicked.Subscribe([this] { OnSalonClicked(); });
        mSubscriptions += mHubUiEvents->OnSettingsClicked.Subscribe([this] { OnSettingsClicked(); });
        mSubscriptions += mHubUiEvents->OnCollectionClicked.Subscribe([this] { OnCollectionClicked(); });
    }
    if (mHubUi) {
        mSubscriptions += mHubUi->OnVipStarted.Subscribe([this] { OnVipStarted(); });
        mSubscriptions += mHubUi->OnVipSkipped.Subscribe([this] { OnVipSkipped(); });
        mHubUi->gameObject().SetActive(false);
    }

    // The first hub entry of a run spawns a customer even if the last spawn was for this level.
    progress.SetLastLevelOfCharacterSpawn(progress.LastLevelOfCharacterSpawn() - 1);
    // IS_VIP_SPAWNED may still be set from the previous run, when the VIP had walked in but the
    // level was not finished. Left set, OnEnter would spawn nobody.
    if (progress.IS_VIP_LEVEL())
        progress.SetIS_VIP_SPAWNED(false);  // the scheduled VIP comes again
    else
        progress.SetIS_VIP_PROGRESS(false);

    progress.RebuildClaimedToolsFromFlags();
}

void HubState::OnDestroy() { mSubscriptions.Clear(); }

void HubState::OnEnter() {
    ++enterCount;
    Progress& progress = Progress::Instance();

    // A level leaves the ambient light in flat mode, so the salon's light has to be set again on
    // each entry.
    SetSalonAmbientLight();
    if (mHubUi) mHubUi->gameObject().SetActive(true);
    SetActive(mainHubScene, true);
    SetActive(hubCamera, true);

    if (!progress.IS_VIP_LEVEL()) {
        // One customer per level: at level 5 with a last spawn of 4 a customer is scheduled and 5
        // is stored. Coming back from the settings at the same level finds 5 against 5 and
        // schedules nobody.
        if (progress.LastLevelOfCharacterSpawn() < progress.CurrentLevel()) {
            progress.SetLastLevelOfCharacterSpawn(progress.CurrentLevel());
            // Drawn here, before the customer appears; GameplayState uses the same number to
            // colour the hand in the level.
            progress.skinColorForNextCharacter = engine::Random::Range(0, 6);
            OnHubEntered.Raise();
            float delay = kSpawnDelay;
            // The short delay applies to the first customer of the run and to the first one after
            // the milestone rises, for example from 2 to 3. Other customers take the full second.
            if (!(isFirstCharacterDone && lastMilestone >= progress.CurrentMilestone())) {
                isFirstCharacterDone = true;
                delay = kFirstSpawnDelay;
            }
            DebugLogger::Log("HubState", "OnEnter -> customer in", "delay", delay);
            Invoke("SpawnCharacter", delay, [this] { SpawnCustomer(); });
        }
    } else if (!progress.IS_VIP_SPAWNED()) {
        // Marked at once, not when the VIP appears, so a visit to another screen and back does not
        // schedule a second one.
        progress.SetIS_VIP_SPAWNED(true);
        OnHubEntered.Raise();
        float delay = kSpawnDelay;
        if (!isFirstCharacterDone) {
            isFirstCharacterDone = true;
            delay = kFirstSpawnDelay;
        }
        DebugLogger::Log("HubState", "OnEnter -> VIP customer in", "delay", delay);
        Invoke("SpawnVipCharacter", delay, [this] { SpawnVipCustomer(); });
    }

    SetActive(coinsObj, true);
    SetActive(fadeIn, true);
    UpdateBadges();
    // Must stay after the delay choice above, which needs the milestone of the previous entry.
    lastMilestone = progress.CurrentMilestone();
}

void HubState::UpdateBadges() {
    Progress& p = Progress::Instance();
    // A part counts only while it is affordable and below its top level, 6 for the interior and 5
    // for wall and floor. A fully upgraded part therefore never lights the badge, however many
    // coins there are.
    const bool salonBadge = (p.CanAfford(p.GetInteriorPrice()) && p.InteriorLevel() < 6) ||
                            (p.CanAfford(p.GetWallPrice()) && p.WallLevel() < 5) ||
                            (p.CanAfford(p.GetFloorPrice()) && p.FloorLevel() < 5);
    ShowBadge(btn_salon, salonBadge);

    const int claimable = ClaimableTools<Filing>(ToolFamily::Filer, &Progress::GetFilerStatus) +
                          ClaimableTools<Sticker>(ToolFamily::Sticker, &Progress::GetStickerStatus) +
                          ClaimableTools<Machine>(ToolFamily::Machine, &Progress::GetMachineStatus);
    ShowBadge(btn_tools, claimable > 0);
}

void HubState::OnExit() {
    if (mHubUi) mHubUi->gameObject().SetActive(false);
    SetActive(mainHubScene, false);
    SetActive(hubCamera, false);
    SetActive(coinsObj, false);
    SetActive(fadeIn, false);
}

bool HubState::OnBackButtonPressed() {
    // An open popup gets the key first, so pressing back closes or handles it before the exit
    // question can appear.
    if (PopupManager* popups = PopupManager::Instance())
        if (popups->OnBackButtonPressed()) return true;
    if (!mConfirmationUi) {
        DebugLogger::Log("HubState", "OnBackButtonPressed -> no confirmation popup");
        // Still reported as handled: without the popup the key does nothing, and the game does not
        // quit unasked.
        return true;
    }
    mConfirmationUi->ShowConfirmation(
        [] {
            DebugLogger::Log("HubState", "exit confirmed");
            if (PopupManager* popups = PopupManager::Instance()) popups->PopPopup();
            if (engine::Runtime* rt = engine::Runtime::Current()) rt->RequestQuit();
        },
        [] {
            if (PopupManager* popups = PopupManager::Instance()) popups->PopPopup();
        });
    return true;
}

void HubState::SpawnCustomer() {
    if (characterHandler) characterHandler->SpawnCharacter();
}

void HubState::SpawnVipCustomer() {
    if (characterHandler) characterHandler->SpawnVipCharacter();
}

void HubState::OnPlayClicked() {
    // The screen is hidden before the switch; OnExit hides it again, which does no harm.
    if (mHubUi) mHubUi->gameObject().SetActive(false);
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Play);
}

void HubState::OnNailShapesClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Items);
}

void HubState::OnToolsClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Tools);
}

void HubState::OnSalonClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Salon);
}

void HubState::OnSettingsClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Settings);
}

void HubState::OnCollectionClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Collection);
}

void HubState::OnVipStarted() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Play);
}

void HubState::OnVipSkipped() {
    Progress& progress = Progress::Instance();
    if (characterHandler) characterHandler->MoveCharacterOut();
    // Recording the current level as served keeps the regular branch of OnEnter from scheduling
    // another customer beside the one invoked below. The skin colour is drawn anew because this
    // path bypasses the draw in OnEnter.
    progress.SetLastLevelOfCharacterSpawn(progress.CurrentLevel());
    progress.skinColorForNextCharacter = engine::Random::Range(0, 6);
    Invoke("SpawnCharacter", kSpawnDelay, [this] { SpawnCustomer(); });
}
