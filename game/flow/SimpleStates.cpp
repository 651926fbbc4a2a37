// The top-level states whose screens are not built yet: each finds GameFlow on its object and
// handles the back key as the navigation table says.
#include "engine/core/GameObject.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"

#define FIND_FLOW(S) \
    void S::Awake() { mGameFlow = gameObject().GetComponent<GameFlow>(); }

FIND_FLOW(HubState)
FIND_FLOW(GameplayState)
FIND_FLOW(ItemsState)
FIND_FLOW(ToolsState)
FIND_FLOW(SalonState)
FIND_FLOW(SettingsState)
FIND_FLOW(CollectionState)

void HubState::OnEnter() { ++enterCount; }
void HubState::OnExit() {}
bool HubState::OnBackButtonPressed() { return true; }

void GameplayState::OnEnter() { ++enterCount; }
void GameplayState::OnExit() {}
// Neither the play phases nor the reward phases handle the key: it does nothing during a level.
bool GameplayState::OnBackButtonPressed() { return false; }

#define BACK_TO_HUB(S)                                   \
    void S::OnEnter() { ++enterCount; }                  \
    void S::OnExit() {}                                  \
    bool S::OnBackButtonPressed() {                      \
        mGameFlow->_SwitchState(GameState::Hub);         \
        return true;                                     \
    }

BACK_TO_HUB(ItemsState)
BACK_TO_HUB(ToolsState)
BACK_TO_HUB(SalonState)
BACK_TO_HUB(SettingsState)
BACK_TO_HUB(CollectionState)
