#include "game/scene/MainScene.h"

#include "engine/core/Core.h"

namespace game {

void BuildMainScene() {
    engine::CreateGameObject("GameFlow");
}

}  // namespace game
