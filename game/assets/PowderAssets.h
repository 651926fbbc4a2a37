// The dip powders' looks, made in code: a glossy nail material per powder (its two colours as a
// gradient from the cuticle to the tip, glitter for the glitter powders) registered under
// "Prefab/PowderColor/<Powder>", a glowing variant under "Prefab/PowderColor/GlowNail/<Powder>",
// and the 3D powder tin, both as the dipping step's tin (whose powder and walls take a powder's
// material) and as one prefab per powder under "Prefab/PowderTins/<Powder>" (the same path also
// holds the tin's picture, a sprite, in ItemSprites).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace PowderAssets {

inline constexpr const char* kMaterialPath = "Prefab/PowderColor/";
inline constexpr const char* kGlowMaterialPath = "Prefab/PowderColor/GlowNail/";
inline constexpr const char* kTinPrefabPath = "Prefab/PowderTins/";

// Registers the powder materials and the tin prefabs in this run's resources.
void RegisterAll();

// The powder's two colours (cuticle end first, then the tip end).
glm::vec4 BottomColor(Powder powder);
glm::vec4 TopColor(Powder powder);
// True for the powders with glitter in them.
bool HasGlitter(Powder powder);

// The shared nail material of a powder (shared within the run; copy before changing).
std::shared_ptr<engine::Material> PowderMaterial(Powder powder);
// The glowing variant: the same colours giving off light of their own.
std::shared_ptr<engine::Material> GlowPowderMaterial(Powder powder);

// The dipping step's tin: a round jar with a rim and a label band, holding a powder surface
// with a blend shape "dip" (the hollow the finger leaves). The walls and the powder take a
// powder's materials at run time.
struct Tin {
    engine::GameObject* root = nullptr;
    engine::MeshRenderer* sides = nullptr;   // the walls (coloured like the powder, metallic finish)
    engine::MeshRenderer* powder = nullptr;  // the powder surface (the powder's material)
};
// Builds a tin under `parent`, about 1 unit across and 0.6 high, its opening facing +y.
Tin BuildTin(engine::Transform* parent);

}  // namespace PowderAssets
