/*
 * Drives an engine Fluid from static events: the marble controller asks for start and stop, and
 * stirring reports needle down, needle up and positions. The tuning is copied from config at each
 * start request, so config may be set after Awake, while the backend is chosen once in Awake from
 * the game options. The surface given to the fluid lives in the shared config, where the
 * controller later reads it for the bake.
 */
#include "game/nailart/FluidSimulation.h"

#include <charconv>

#include "engine/core/Core.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/StirringController.h"
#include "game/base/DebugLogger.h"

engine::FluidBackendKind FluidSimulation::BackendFromOptions() {
    // The last matching option wins. "fluid-size=" does not match here, because its sixth
    // character is a dash and not the equals sign.
    engine::FluidBackendKind kind = engine::FluidBackendKind::Auto;
    if (auto* rt = engine::Runtime::Current())
        for (const std::string& arg : rt->config().gameArgs)
            if (arg.rfind("fluid=", 0) == 0) kind = engine::ParseFluidBackendKind(std::string_view(arg).substr(6));
    return kind;
}

int FluidSimulation::ResolutionFromOptions(int fallback) {
    int resolution = fallback;
    if (auto* rt = engine::Runtime::Current())
        for (const std::string& arg : rt->config().gameArgs) {
            if (arg.rfind("fluid-size=", 0) != 0) continue;
            int n = 0;
            const char* first = arg.data() + 11;
            const char* last = arg.data() + arg.size();
            auto [end, ec] = std::from_chars(first, last, n);
            // The whole rest of the option must be a number: 264 is taken, 260 is refused since
            // 260 % 8 is 4, and "256px" is refused since parsing stops before last. A refused
            // value leaves the earlier result standing.
            if (ec == std::errc() && end == last && n >= 32 && n <= 512 && n % 8 == 0)
                resolution = n;
            else
                DebugLogger::Log("FluidSimulation", "ResolutionFromOptions", "ignored", arg);
        }
    return resolution;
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
        // An existing surface is reused, so everyone holding the config's pointer keeps seeing the
        // same picture.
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
