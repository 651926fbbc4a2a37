// The blob-shaping tool, made in code: a chubby pastel handle with a round sticker, a gold
// ferrule and a tuft of bristles split into small bunches that can bend one by one. The
// bristle mesh carries the blend shape "press" (index 0: the bristles squashed flat on the
// nail). Also the tool stickers' materials, registered under "Prefab/Tools/StickerMats/<Sticker>".
// Units: the brush is built about 1.6 units from the bristle tip to the top of the handle; the
// caller scales it.
#pragma once

#include <memory>
#include <vector>

#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace BrushAssets {

inline constexpr const char* kStickerMaterialPath = "Prefab/Tools/StickerMats/";

// Registers the sticker materials in this run's resources.
void RegisterAll();
// The material of a sticker (shared within the run).
std::shared_ptr<engine::Material> StickerMaterial(Sticker sticker);

struct ShapingBrush {
    engine::GameObject* root = nullptr;                 // the brush; its origin is the bristles' tip
    engine::GameObject* sticker = nullptr;              // the round sticker on the handle
    engine::MeshRenderer* bristles = nullptr;           // the bristle mesh with the blend shape "press"
    std::vector<engine::Transform*> tipTransforms;      // the bunches of bristles, bending at the ferrule
    engine::Transform* rayPoint = nullptr;              // a point just above the tip looking down (+z = down)
};
// Builds the brush under `parent`, standing upright (bristles down).
ShapingBrush BuildShapingBrush(engine::Transform* parent);

}  // namespace BrushAssets
