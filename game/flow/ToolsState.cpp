/*
 * Links the tools screen to the flow: the screen's back event and the back key meet in
 * OnBackClicked, which asks the conductor on this same object for the hub.
 */
#include "game/flow/ToolsState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlowConductor.h"
#include "game/hub/ToolsUi.h"

void ToolsState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    if (mToolsUi) {
        mBackSub = mToolsUi->OnBackClicked.Subscribe([this] { OnBackClicked(); });
        mToolsUi->gameObject().SetActive(false);
    }
}

// The handler captures this, so the subscription is dropped before the state goes.
void ToolsState::OnDestroy() { mBackSub.Reset(); }

void ToolsState::OnEnter() {
    ++enterCount;
    if (mToolsUi) mToolsUi->gameObject().SetActive(true);
}

void ToolsState::OnExit() {
    if (mToolsUi) mToolsUi->gameObject().SetActive(false);
}

bool ToolsState::OnBackButtonPressed() {
    OnBackClicked();
    return true;
}

void ToolsState::OnBackClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Hub);
}
