// The pictures of the player's tools, painted in code and registered under the paths the
// screens load them from: "Prefab/Tools/FilerIcons/<Filing>" (a nail file, each in its own
// colours and grit), "Prefab/Tools/StickerIcons/<Sticker>" (a die-cut sticker: heart, star,
// flower, ...), "Prefab/Tools/MachineIcons/<Machine>" (a nail drill in its colours). A path that
// another part of the game registered first is left as it is. Each picture is painted once per
// process on first load.
#pragma once

#include <memory>

#include "game/progress/Tool.h"

namespace engine {
class Sprite;
}

namespace ToolSprites {

inline constexpr int kSize = 256;

// Registers every tool picture's path in this run's resources (painted on first load).
void RegisterAll();
// The picture of a tool (nullptr for nothing).
std::shared_ptr<engine::Sprite> Icon(const Tool& tool);

}  // namespace ToolSprites
