// The Play top-level state as it stands until the level's phases are built: it counts its
// entries and, like the finished state, leaves the back key unhandled during a level.
#include "game/flow/GameplayState.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameFlow.h"

void GameplayState::Awake() { mGameFlow = gameObject().GetComponent<GameFlow>(); }

void GameplayState::OnEnter() { ++enterCount; }

void GameplayState::OnExit() {}

// Neither the play phases nor the reward phases handle the key: it does nothing during a level.
bool GameplayState::OnBackButtonPressed() { return false; }
