/*
 * Turns the marble design's static events into calls on the engine's Fluid. Awake finds or adds
 * the Fluid, picks its backend and subscribes. The tuning and the shared surface are handed over
 * when a start request arrives, just before the Fluid is told to start. The handlers capture this
 * object while the events outlive it, so OnDestroy has to drop them.
 */
#include "game/nailart/FluidSimulation.h"

#include "engine/core/Core.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/StirringController.h"
#include "game/services/DebugLogger.h"

engine::FluidBackendKind FluidSimulation::BackendFromOptions() {
    // The scan does not stop at a match, so the last "fluid=" argument wins; "fluid=cpu" hands
    // "cpu" to the parser.
    engine::FluidBackendKind kind = engine::FluidBackendKind::Auto;
    if (auto* rt = engine::Runtime::Current())
        for (const std::string& arg : rt->config().gameArgs)
            if (arg.rfind("fluid=", 0) == 0) kind = engine::ParseFluidBackendKind(std::string_view(arg).substr(6));
    return kind;
}

void FluidSimulation::Awake() {
    if (!fluid) fluid = gameObject().GetComponent<engine::Fluid>();
    if (!fluid) fluid = &gameObject().AddComponent<engine::Fluid>();
    fluid->backendKind = BackendFromOptions();
    mSubs += MarblePaintingController::RequestSimulationStart.Subscribe([this] {
        if (!fluid || !config) return;
        fluid->config = {.resolution = config->resolution,
                         .viscosity = config->viscosity,
                         .stirForce = config->stirForce,
                         .exponent = config->exponent};
        // Made only when missing: the stirring material samples the surface already held in
        // config, and a replacement would leave it showing the old picture.
        if (!config->waterSurfaceTexture)
            config->waterSurfaceTexture = std::make_shared<engine::FluidSurface>(config->resolution);
        fluid->waterSurface = config->waterSurfaceTexture;
        fluid->OnSimulationStartRequested();
        DebugLogger::Log("FluidSimulation", "OnSimulationStartRequested", "backend",
                         fluid->backend() ? fluid->backend()->Name() : "none");
    });
    mSubs += MarblePaintingController::RequestSimulationStop.Subscribe([this] {
        if (fluid) fluid->OnSimulationStopRequested();
    });
    mSubs += StiringController::StiringStarted.Subscribe([this] {
        if (fluid) fluid->OnStiringStarted();
    });
    mSubs += StiringController::StiringFinished.Subscribe([this] {
        if (fluid) fluid->OnStiringFinished();
    });
    mSubs += StiringController::StiringNormalizedPositionChanged.Subscribe([this](glm::vec2 p) {
        if (fluid) fluid->OnStiringPositionChanged(p);
    });
}

void FluidSimulation::OnDestroy() { mSubs.Clear(); }
