#include "game/flow/ItemsState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlow.h"
#include "game/uikit/PopupManager.h"

void ItemsState::Awake() { mGameFlow = gameObject().GetComponent<GameFlow>(); }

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
