/*
 * Shows the collection screen while its top-level state is current and returns to the hub on
 * request. The screen's back button and the device's back key both end in OnBackClicked, so the
 * two ways out cannot drift apart.
 */
#include "game/flow/CollectionState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlowConductor.h"
#include "game/hub/CollectionUi.h"

void CollectionState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    if (mCollectionUi) {
        // Subscribed once per object, not per entry, hence released in OnDestroy and not in
        // OnExit.
        mBackSub = mCollectionUi->OnBackClicked.Subscribe([this] { OnBackClicked(); });
        mCollectionUi->gameObject().SetActive(false);
    }
}

void CollectionState::OnDestroy() { mBackSub.Reset(); }

void CollectionState::OnEnter() {
    ++enterCount;
    if (mCollectionUi) mCollectionUi->gameObject().SetActive(true);
}

void CollectionState::OnExit() {
    if (mCollectionUi) mCollectionUi->gameObject().SetActive(false);
}

bool CollectionState::OnBackButtonPressed() {
    OnBackClicked();
    return true;
}

void CollectionState::OnBackClicked() {
    if (mGameFlow) mGameFlow->_SwitchState(GameState::Hub);
}
