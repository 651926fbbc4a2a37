// Builds the main scene: every long-lived object of the game and the references between them.
#pragma once

namespace game {

// Makes the main scene's objects in the running scene.
void BuildMainScene();

}  // namespace game
