// The powder blob and target outline templates of every nail shape, registered under
// "Prefab/NailShapesPrefabs/Powder/<NailShape>" and "Prefab/NailShapesPrefabs/Outline/<NailShape>".
// Both are built in nail units (NailAssets.h): create them under a transform whose local space is
// in nail units (the powder step's nail parent). The blob's world-sized tuning (its radius and the
// push force per distance) is taken from that parent's scale when it is created.
#pragma once

#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace BlobPrefabs {

// The blob's tuning, in nail units (half the nail's width is 1).
struct BlobTuning {
    float radius = 0.65f;            // influence radius of the brush
    float strength = 22.0f;          // push strength
    float horizontalStrength = 1.0f;
    float verticalStrength = 1.2f;
    float horizontalFlow = 0.15f;
    float verticalFlow = 0.15f;
    // Push force per nail unit the contact moves in a frame: a contact moving a third of the
    // nail's half width in one frame pushes at full force.
    float distanceToPowerPerUnit = 3.0f;
};
BlobTuning TuningOf(NailShape shape);

// Registers both templates of every shape in this run's resources.
void RegisterAll();

// Builds one blob or outline under `parent` (what the registered templates do).
engine::GameObject& BuildBlob(NailShape shape, engine::Transform* parent);
engine::GameObject& BuildOutline(NailShape shape, engine::Transform* parent);

}  // namespace BlobPrefabs
