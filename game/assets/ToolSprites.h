// The pictures of the tools, painted in code and registered under the paths the screens load
// them from:
//   "Prefab/Tools/FilerIcons/<Filing>"     a nail file (emery board) in its own colours and pattern
//   "Prefab/Tools/StickerIcons/<Sticker>"  a nail sticker: heart, star, flower, moon, cherries,
//                                          diamond, bow, butterfly, crown (in that value order)
//   "Prefab/Tools/MachineIcons/<Machine>"  a nail drill: handpiece, bit and cord in its colours
// Each picture is painted once per process on first load and shared afterwards.
#pragma once

#include <memory>

#include "game/progress/Enums.h"

namespace engine {
class Sprite;
}

namespace ToolSprites {

// Side of every tool picture, in pixels.
inline constexpr int kSize = 160;

// Registers every tool picture's path in this run's resources (painted on first load).
void RegisterAll();

std::shared_ptr<engine::Sprite> FilerIcon(Filing filing);
std::shared_ptr<engine::Sprite> StickerIcon(Sticker sticker);
std::shared_ptr<engine::Sprite> MachineIcon(Machine machine);

}  // namespace ToolSprites
