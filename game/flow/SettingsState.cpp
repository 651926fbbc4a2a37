/*
 * Links the settings screen to the flow: the screen's back event and the back key both end in
 * OnBackClicked, which asks the conductor found on this same object for the hub.
 */
#include "game/flow/SettingsState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlowConductor.h"
#include "game/hub/SettingsUi.h"
#include "game/stage/CameraRig.h"

void SettingsState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    if (mSettingsUi) {
        mBackSub = mSettingsUi->OnBackClicked.Subscribe([this] { OnBackClicked(); });
        mSettingsUi->gameObject().SetActive(false);
    }
}

void SettingsState::OnDestroy() { mBackSub.Reset(); }

void SettingsState::OnEnter() {
    ++enterCount;
    if (mSettingsUi) mSettingsUi->gameObject().SetActive(true);
}

void SettingsState::OnExit() {
    if (mSettingsUi) mSettingsUi->gameObject().SetActive(false);
}

bool SettingsState::OnBackButtonPressed() {
    OnBackClicked();
    return true;
}

void SettingsState::OnBackClicked() {
    // Set before the switch, so the new blend time is already in force when the hub takes over.
    CameraRig::SetDefaultBlendTime(mainCamera, 0.0f);
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Hub);
}
