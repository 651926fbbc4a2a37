// Starts the game inside a runtime: installs the engine layers, registers the generated
// assets and the game's scenes, and names the first scene. Used by the app and by the tests'
// game harness alike, so that both run the same game.
#pragma once

#include "engine/core/Runtime.h"

namespace game {

// Prepares `runtime` to run the game; call once, right after making the runtime.
void Boot(engine::Runtime& runtime);

}  // namespace game
