/*
 * Opens the items popup on entry and pops it on exit, so each push is matched by one pop; the back
 * key only switches to the hub and leaves the closing to OnExit.
 */
#include "game/flow/ItemsState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlowConductor.h"
#include "game/uikit/PopupManager.h"

void ItemsState::Awake() { mGameFlow = gameObject().GetComponent<GameFlowConductor>(); }

void ItemsState::OnEnter() {
    ++enterCount;
    if (PopupManager* popups = PopupManager::Instance()) popups->PushPopup(PopupId::Items);
    if (coinsObj) coinsObj->SetActive(true);
}

void ItemsState::OnExit() {
    if (PopupManager* popups = PopupManager::Instance()) popups->PopPopup();
}

bool ItemsState::OnBackButtonPressed() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Hub);
    return true;
}
