// Builds the decoration phase's room: the stencil step (the nail being decorated, the stencil
// sheets, the polish bottle with its brush, the draggable accessories and their spots) on the
// play stage, and the design choice panel, and wires them to the phase state. Everything in the
// stencil step is in nail units (half the nail's width is 1, the cuticle at the origin, the nail
// along +z, facing +y); the brush strokes in a space 3/16 of that, where a nail is 16 long.
#pragma once

#include <functional>
#include <memory>

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}
class CameraManager;
class PlayPhasesConductor;
class PolishingState;
class StencilStepHandler;
class StencilUiHandler;

struct DecorationRoom {
    engine::GameObject* stencilStep = nullptr;
    StencilStepHandler* stencilStepHandler = nullptr;
    engine::GameObject* panel = nullptr;
    StencilUiHandler* panelHandler = nullptr;
};

struct DecorationSetup {
    engine::Transform* playStage = nullptr;    // the play stage root
    engine::Transform* nailSeat = nullptr;     // the working finger's nail seat, in nail units (none: the stage's nail spot)
    engine::GameObject* naturalNail = nullptr; // the finger's own nail, hidden under the decorated one
    engine::GameObject* allFingers = nullptr;  // the five-finger hand (may be empty)
    engine::MeshRenderer* handSkin = nullptr;  // the working hand's skin, in the customer's colour (may be empty)
    engine::GameObject* coins = nullptr;       // the header's coin counter
    CameraManager* cameraManager = nullptr;
    PlayPhasesConductor* playPhases = nullptr;
    PolishingState* polishingState = nullptr;
    // The material the powder step made the customer's nail of (nothing: the natural nail's).
    std::function<std::shared_ptr<engine::Material>()> powderMaterial;
};

DecorationRoom BuildDecorationRoom(const DecorationSetup& setup);
