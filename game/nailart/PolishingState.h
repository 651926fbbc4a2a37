// The decoration play phase: shows the design choice panel and the stencil step (the nail with
// its brush, stencil and accessories) and waits for a design to report the phase finished. On
// exit the finished nail goes onto all five fingers.
#pragma once

#include <functional>

#include "game/states/State.h"

namespace engine {
class GameObject;
}
class CameraManager;
class PlayPhasesConductor;
class StencilStepHandler;

class PolishingState : public State {
public:
    static constexpr float kRemoveNailDelay = 2.0f;

    engine::GameObject* stencilUiPanel = nullptr;
    engine::GameObject* stencilStep = nullptr;
    StencilStepHandler* stencilStepHandler = nullptr;
    CameraManager* cameraManager = nullptr;
    PlayPhasesConductor* mPlayPhasesControl = nullptr;  // found on the same object
    // Dresses the nail to decorate as the customer's nail came out of the earlier steps (its shape
    // and powder); set by the scene.
    std::function<void()> prepareNail;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
};
