#include "game/scene/MainScene.h"

#include "engine/core/Core.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"

namespace game {

namespace {
// The object of the top-level flow: GameFlow first, so it wakes first and finds the states.
void BuildGameFlow() {
    auto& go = engine::CreateGameObject("GameFlow");
    go.SetActive(false);
    go.AddComponent<GameFlow>();
    go.AddComponent<HubState>();
    go.AddComponent<GameplayState>();
    go.AddComponent<ItemsState>();
    go.AddComponent<ToolsState>();
    go.AddComponent<SalonState>();
    go.AddComponent<SettingsState>();
    go.AddComponent<CollectionState>();
    go.SetActive(true);
}
}  // namespace

void BuildMainScene() { BuildGameFlow(); }

}  // namespace game
