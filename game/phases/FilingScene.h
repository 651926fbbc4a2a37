// Builds the filing step's room: the step object with its FilingSystem, the file on its carrier
// with the sparks, the step's panel (the bar "ProgressFiller" and the tap-and-hold hint), and
// registers the files' materials under "Prefab/Tools/FilerMats/" + a Filing name and the filing
// nail templates under "Prefab/NailShapesPrefabs/Filing/" + a NailShape name. The room is built in
// centimetres around the nail (its root is scaled to metres), the unit of the step's speeds.
// On the shared hand the templates use its filing nails (NailAssets.h) on the working nail's
// holder; without one they are made for the stand-in nail of SandingFinger.h.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine
class CameraManager;
class FilingSystem;
class HapticsManager;
enum class NailShape : int32_t;

struct FilingRoomSetup {
    engine::Transform* parent = nullptr;      // the play stage root
    engine::Transform* gameplayUi = nullptr;  // the gameplay canvas
    glm::vec3 nailPosition{0.0f};             // stand-in only: centre of the nail, in the parent's space
    engine::Transform* nailHolder = nullptr;  // the working nail's holder, in nail units (null: stand-in)
    // The powder step's nail material, so the filed nail keeps its colour (may be empty).
    std::function<std::shared_ptr<engine::Material>()> powderNailMaterial;
    CameraManager* cameraManager = nullptr;
    HapticsManager* haptics = nullptr;
};

struct FilingRoom {
    engine::GameObject* filingStep = nullptr;     // inactive until the phase shows it
    engine::GameObject* filingUiPanel = nullptr;  // inactive until the phase shows it
    FilingSystem* filingSystem = nullptr;
};

// Registers the files' materials and the filing nail templates (each run): the shared hand's
// filing nails when `sharedNails`, else the stand-in's.
void RegisterFilingResources(bool sharedNails);
// The material a file wears (shared; copy before changing).
std::shared_ptr<engine::Material> FileMaterial(int filingIndex);
// The filing nail of a shape: rough edges, with the blend shapes "right", "left", "tip".
std::shared_ptr<engine::Mesh> FilingNailMesh(NailShape shape);
// How many filing positions a shape has (1 to 3).
int FilingPositionsOf(NailShape shape);

// Builds the room under `setup.parent` and the panel under `setup.gameplayUi`.
FilingRoom BuildFilingRoom(const FilingRoomSetup& setup);
