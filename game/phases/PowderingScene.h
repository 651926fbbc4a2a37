// Builds the powdering phase's room: the choice panel (request bubble, nail-shape and powder
// sheets with their tabs, glow button, apply button, end messages, progress bar, touch blocker)
// with PowderingUiHandler on it, the 3D mixing palette with its brush, and the powder step on the
// play stage; then wires them into the PowderingState of the play phases. Building code only.
#pragma once

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine
class PlayPhasesControl;
class PowderMixingHandler;
class PowderingStep;
class PowderingUiHandler;

struct PowderingRoom {
    engine::GameObject* powderingStep = nullptr;     // the step's object on the play stage (inactive)
    engine::GameObject* mixingPalette = nullptr;     // the palette's root on the play stage
    engine::GameObject* powderingUiPanel = nullptr;  // the panel (inactive)
    PowderingUiHandler* ui = nullptr;
    PowderMixingHandler* mixing = nullptr;
    PowderingStep* step = nullptr;
    engine::Image* progress = nullptr;
};

struct PowderingSceneSetup {
    PlayPhasesControl* playPhases = nullptr;  // its object carries the PowderingState
    engine::Transform* playStage = nullptr;   // the play stage root
    // The powder step on the hand, on the object the phase turns on and off; nullptr: the
    // interim step made here stands in.
    PowderingStep* step = nullptr;
};

// Makes the room in the running scene and wires the phase state.
PowderingRoom BuildPowderingRoom(const PowderingSceneSetup& setup);
