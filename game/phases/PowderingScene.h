// Builds the powdering phase's room: the choice panel (request bubble, nail-shape and powder
// sheets with their tabs, glow button, apply button, end messages, progress bar, touch blocker)
// with PowderingUiHandler on it and the 3D mixing palette with its brush on the play stage; then
// wires them and the given powder step into the PowderingState of the play phases. Building code
// only. The game passes the dipping step on the hand through its PowderingStepLink.
#pragma once

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine
class PlayPhasesConductor;
class PowderMixingHandler;
class PowderingStep;
class PowderingUiHandler;

struct PowderingRoom {
    engine::GameObject* powderingStep = nullptr;     // the step's object (inactive between phases)
    engine::GameObject* mixingPalette = nullptr;     // the palette's root on the play stage
    engine::GameObject* powderingUiPanel = nullptr;  // the panel (inactive)
    PowderingUiHandler* ui = nullptr;
    PowderMixingHandler* mixing = nullptr;
    PowderingStep* step = nullptr;
    engine::Image* progress = nullptr;
};

struct PowderingSceneSetup {
    PlayPhasesConductor* playPhases = nullptr;  // its object carries the PowderingState
    engine::Transform* playStage = nullptr;   // the play stage root
    // The powder step, on the object the phase turns on and off.
    PowderingStep* step = nullptr;
};

// Makes the room in the running scene and wires the phase state.
PowderingRoom BuildPowderingRoom(const PowderingSceneSetup& setup);
