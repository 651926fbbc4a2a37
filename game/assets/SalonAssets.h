// The salon's looks, made in code: lit materials in the game's palette, the wall and floor
// patterns (textures), the six wall looks "Prefab/SalonUpgrade/WallUpgrades/WallA".."WallF" and
// the six floor looks "Prefab/SalonUpgrade/FloorUpgrades/FloorA".."FloorF", and a soft contact
// shadow. Walls of looks C, E and F are dark (the hub's texts over them turn light); A, B and D
// are light like the salon's own wall. Meshes of the furniture are built by the stage itself.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "game/progress/Enums.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace SalonAssets {

// Registers the wall and floor looks in this run's resources.
void RegisterAll();

// A new lit material of one colour.
std::shared_ptr<engine::Material> Lit(glm::vec4 color, float glossiness = 0.35f, float metallic = 0.0f);
// A new lit material that shows `texture` tiled `tiles` times.
std::shared_ptr<engine::Material> Textured(std::shared_ptr<engine::Texture2D> texture, glm::vec4 tint,
                                           float tilesX, float tilesY, float glossiness = 0.3f);
// A new transparent lit material (glass, soft light shades).
std::shared_ptr<engine::Material> Glass(glm::vec4 color, float alpha, float glossiness = 0.9f);
// A new unlit material glowing in one colour (lamp bulbs, neon).
std::shared_ptr<engine::Material> Glow(glm::vec4 color);
// The soft round contact shadow put under furniture and customers (transparent, unlit).
std::shared_ptr<engine::Material> ContactShadow();

// The salon's own wall and floor (level 1).
std::shared_ptr<engine::Material> BaseWall();
std::shared_ptr<engine::Material> BaseFloor();
// The look of each wall and floor stage (shared within the run).
std::shared_ptr<engine::Material> WallLook(Wall wall);
std::shared_ptr<engine::Material> FloorLook(Floor floor);

}  // namespace SalonAssets
