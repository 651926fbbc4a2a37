#include "game/scene/Boot.h"

#include "game/scene/MainScene.h"

namespace game {

void Boot(engine::Runtime& runtime) {
    runtime.RegisterScene("MainScene", [] { BuildMainScene(); });
    runtime.LoadSceneNow("MainScene");
}

}  // namespace game
