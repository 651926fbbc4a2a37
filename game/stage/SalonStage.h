// Builds the salon as the hub sees it: the room with its walls and floors, the nail table with
// its lamp, cushion and polish, the customer's chair, shelves with bottles and plants, the five
// interior decorations (hidden until bought), the customer spawner with its confetti, the light,
// the main camera with the rig's brain, the salon and play shots and the camera manager.
// Call once from the main scene builder; the returned references are wired into the states.
#pragma once

#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

class CameraManager;
class CharacterHandler;

struct SalonStage {
    engine::GameObject* mainHubScene = nullptr;   // the salon root (hidden outside the hub screens)
    std::vector<engine::MeshRenderer*> walls;     // take the wall looks
    engine::GameObject* floor1 = nullptr;         // the salon's own floor
    engine::GameObject* floor2 = nullptr;         // the upgradable floor (hidden at first)
    std::vector<engine::GameObject*> interior;    // decorations shown at interior levels 2 to 6
    CharacterHandler* characterHandler = nullptr;
    engine::GameObject* happyConfetti = nullptr;
    engine::GameObject* mainCamera = nullptr;     // the camera with the rig's brain
    engine::GameObject* hubCamera = nullptr;      // the group of the two customer shots
    engine::GameObject* salonCamera = nullptr;    // the salon screen's shot
    CameraManager* cameraManager = nullptr;
};

// Makes every object of the salon stage in the running scene.
SalonStage BuildSalonStage();
