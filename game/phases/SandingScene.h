// Builds the sanding step's room: the step object with its handler, the sanding machine (a nail
// drill that follows the finger, with its head, dust and sparkles), the worn nail covers, the
// step's panel (the bar "ProgressFiller", the end messages, the hint), and registers the
// machines' materials under "Prefab/Tools/MachineMats/" + a Machine name. The room is built in
// centimetres (its root is scaled to metres), which is the unit the step's speeds are given in.
// On the shared hand the room sits on the working nail (its units a third of the nail's half
// width) and sands the hand's worn covers; without one it works on the stand-in finger of
// SandingFinger.h.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine
class HapticsManager;
class SandingHandler;

struct SandingRoomSetup {
    engine::Transform* parent = nullptr;      // the play stage root
    engine::Transform* gameplayUi = nullptr;  // the gameplay canvas (the panel goes under it)
    glm::vec3 nailPosition{0.0f};             // stand-in only: centre of the nail, in the parent's space
    engine::Transform* nailParent = nullptr;  // the working nail's seat, in nail units (null: stand-in)
    engine::GameObject* normalNail = nullptr; // the clean nail under the covers
    HapticsManager* haptics = nullptr;
};

struct SandingRoom {
    engine::GameObject* sandingStep = nullptr;     // inactive until the phase shows it
    engine::GameObject* sandingUiPanel = nullptr;  // inactive until the phase shows it
    SandingHandler* sandingHandler = nullptr;
    engine::GameObject* machine = nullptr;         // the "SandingMachine"
};

// Registers the machines' materials (each run; the materials are made once per process).
void RegisterMachineMaterials();
// The material a machine wears (shared; copy before changing).
std::shared_ptr<engine::Material> MachineMaterial(int machineIndex);

// Builds the room under `setup.parent` and the panel under `setup.gameplayUi`.
SandingRoom BuildSandingRoom(const SandingRoomSetup& setup);
