// The pictures of the game's items, painted in code and registered under the resource paths the
// screens load them from:
//   "Prefab/NailShapeImages/<NailShape>"          a bare nail of that shape (unlock progress, panels)
//   "Prefab/CustomerRequestNails/<NailShape>"     a polished nail of that shape on a fingertip (requests)
//   "Prefab/PowderTins/<Powder>"                  a jar of dip powder in its colours
//   "Prefab/CustomerRequestAccessory/<Accessory>" the nail charm of that request, drawn from the
//       charm's own model (CharmAssets.h): Request1 heart gem, Request2 pearl trio, Request3 gold
//       star, Request4 ribbon bow, Request5 daisy, Request6 butterfly, Request7 crescent moon,
//       Request8 crown, Request9 diamond, Request10 cherries;
//   "Prefab/CustomerRequestAccessory/Vip/<Accessory>" the same charm's VIP edition.
// Each picture is painted once per process on first load and shared afterwards.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "game/progress/Enums.h"

namespace engine {
class Sprite;
}

namespace ItemSprites {

// Side of every item picture, in pixels.
inline constexpr int kSize = 256;

// Registers every item picture's path in this run's resources (painted on first load).
void RegisterAll();

// The pictures themselves (painted on the first call in this process, then shared).
std::shared_ptr<engine::Sprite> NailShapeImage(NailShape shape);
std::shared_ptr<engine::Sprite> RequestNail(NailShape shape);
std::shared_ptr<engine::Sprite> PowderTin(Powder powder);
std::shared_ptr<engine::Sprite> RequestAccessory(Accessory accessory);

// The outline of a nail of `shape` in picture pixels (y down): the cuticle end centred at
// `base`, `halfWidth` wide on each side, the tip pointing up; `scale` stretches its length.
std::vector<glm::vec2> NailOutline(NailShape shape, glm::vec2 base, float halfWidth, float scale = 1.0f);

}  // namespace ItemSprites
