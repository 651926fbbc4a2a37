// The decoration step's generated assets, registered under the resource paths the step loads:
//   "Prefab/Textures/New/<n>"              where pattern n's colour shows on the nail (red = 1)
//   "Prefab/Stencil/PaintableArea/<n>"     where the stencil sheet of pattern n takes colour
//   "Prefab/Stencil/InverseStencil/<n>"    the stencil sheet's look (holes where the pattern is)
//   "Prefab/Stencil/BottleImages/<StencilColor>", "Prefab/Stencil/VipBottleImages/<VipStencilColor>"
//                                          the colour pictures of the panel (bottles)
//   "Prefab/Stencil/StencilColor/<StencilColor>", "Prefab/Stencil/VipStencilColors/<VipStencilColor>"
//                                          the colour layer materials (revealed through a mask)
//   "Prefab/AllFingerAccessories/Finger/Normal/<k>", ".../Vip/<k>"  the accessory k (from 1) as
//                                          a prefab, the size of a nail charm (CharmAssets.h)
// Patterns (n): 0 plain, 1 hearts, 2 stars, 3 dots, 4 stripes, 5 French tip, 6 chevrons, 7 flowers.
// Texture u runs across the nail, v from the cuticle (0) to the tip (1).
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "game/assets/CharmAssets.h"
#include "game/progress/Enums.h"
#include "game/progress/Records.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}

namespace NailArtAssets {

inline constexpr int kPatternCount = 8;
inline constexpr int kMaskSize = 256;
inline constexpr int kNormalAccessoryCount = CharmAssets::kCharmCount;
inline constexpr int kVipAccessoryCount = CharmAssets::kCharmCount;

// Registers every path above in this run's resources (made on first load).
void RegisterAll();

// 1 where pattern n's colour shows at a texture point, 0 elsewhere (soft at the edges).
float PatternMask(int pattern, glm::vec2 uv);
// The two ends of a VIP colour.
StencilGradientColor VipGradient(VipStencilColor color);
// The panel's picture of pattern n.
std::shared_ptr<engine::Sprite> PatternSprite(int pattern);
// The panel's picture of accessory `index` (from 0): its charm drawn from its model.
std::shared_ptr<engine::Sprite> AccessoryIcon(bool vip, int index);
// Builds accessory `index` (from 0) under `parent`: about one unit across, lying flat (up +y).
engine::GameObject& BuildAccessory(bool vip, int index, engine::Transform* parent);

}  // namespace NailArtAssets
