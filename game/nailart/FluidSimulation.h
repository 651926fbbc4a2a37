// The marble dish's fluid: connects the engine's Fluid to the marble design's events (start and
// stop from the controller, needle down/up and positions from stirring) and picks its backend:
// GL compute when the context has it, the CPU otherwise; "--fluid cpu|gpu" forces one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/fluid/Fluid.h"
#include "game/nailart/MarblePaintingConfig.h"

class FluidSimulation : public engine::Component {
public:
    MarblePaintingConfig* config = nullptr;
    engine::Fluid* fluid = nullptr;  // on this object (added when not set)

    // The backend the command line asks for ("fluid=cpu" / "fluid=gpu" among the game's options).
    static engine::FluidBackendKind BackendFromOptions();
    // The grid side the options ask for ("fluid-size=N", 32 to 512 in steps of 8), else `fallback`.
    static int ResolutionFromOptions(int fallback);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
};
