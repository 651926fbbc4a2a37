// The simulation's frame: the fixed order of kernel dispatches, buffer lifetime and the
// needle's force. The kernels themselves live in the backends (FluidCpu.cpp, FluidGl.cpp).
#include "engine/fluid/Fluid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Runs the simulation from a start request to the finished picture. A start makes the buffers and
// seeds both colour buffers from the surface; each later frame takes the velocity in V1 through V2
// and V3 and back into V1, then draws the colours through it. V1 is the velocity carried from
// frame to frame, while the colour buffers trade places so that _colorRT1 names the newest
// picture. Steps hand results on by buffer, so reordering them or changing a binding changes what
// the next step reads.
const char* FluidKernelName(FluidKernel k) {
    switch (k) {
        case FluidKernel::Advect: return "Advect";
        case FluidKernel::Force: return "Force";
        case FluidKernel::PSetup: return "PSetup";
        case FluidKernel::PFinish: return "PFinish";
        case FluidKernel::Jacobi1: return "Jacobi1";
        case FluidKernel::Jacobi2: return "Jacobi2";
    }
    return "?";
}

// The colour names belong to the fixed buffers, not to the members spelled alike: after one frame
// the member _colorRT1 holds Color2, which is still named "_colorRT2" here.
const char* FluidBufferName(FluidBuffer b) {
    switch (b) {
        case FluidBuffer::V1: return "V1";
        case FluidBuffer::V2: return "V2";
        case FluidBuffer::V3: return "V3";
        case FluidBuffer::P1: return "P1";
        case FluidBuffer::P2: return "P2";
        case FluidBuffer::Color1: return "_colorRT1";
        case FluidBuffer::Color2: return "_colorRT2";
    }
    return "?";
}

const char* FluidFormatName(FluidFormat f) {
    switch (f) {
        case FluidFormat::RG16F: return "RG16F";
        case FluidFormat::R16F: return "R16F";
        case FluidFormat::RGBA8: return "RGBA8";
    }
    return "?";
}

FluidBackendKind ParseFluidBackendKind(std::string_view text) {
    if (text == "cpu") return FluidBackendKind::Cpu;
    if (text == "gpu") return FluidBackendKind::Gpu;
    return FluidBackendKind::Auto;
}

// Example: 256 on a 1920 x 1080 screen gives 32 groups across, 256 * 1080 / 1920 = 144 rows, so 18
// groups down and dx = 1/144.
FluidGrid Fluid::GridFor(int resolution, int screenWidth, int screenHeight) {
    FluidGrid g;
    resolution = std::max(resolution, 1);
    g.groupsX = (resolution + kFluidGroupSize - 1) / kFluidGroupSize;
    // A screen without a size counts as square, which also avoids dividing by zero.
    if (screenWidth <= 0 || screenHeight <= 0) screenWidth = screenHeight = 1;
    int rows = static_cast<int>(static_cast<int64_t>(resolution) * screenHeight / screenWidth);
    // At least one group, or dx would divide by zero when the rows round down to none.
    g.groupsY = std::max((rows + kFluidGroupSize - 1) / kFluidGroupSize, 1);
    g.dx = 1.0f / static_cast<float>(kFluidGroupSize * g.groupsY);
    return g;
}

Fluid::~Fluid() { ReleaseBuffers(); }

// The old buffers go first because they can only be freed through the backend that made them.
// Frames then do nothing until the next start makes new ones.
void Fluid::UseBackend(std::unique_ptr<FluidBackend> backend) {
    ReleaseBuffers();
    mBackend = std::move(backend);
}

void Fluid::ReleaseBuffers() {
    if (!mBackend || !mHasBuffers) return;
    for (int i = 0; i < kFluidBufferCount; ++i) mBackend->ReleaseBuffer(static_cast<FluidBuffer>(i));
    mHasBuffers = false;
}

void Fluid::OnSimulationStartRequested() {
    // An existing backend is kept, so later changes to backendKind or cpuThreads have no effect on
    // it.
    if (!mBackend) mBackend = CreateFluidBackend(backendKind, cpuThreads);
    if (!mBackend) return;
    ReleaseBuffers();
    int n = std::clamp(config.resolution, 8, 4096);
    if (!waterSurface) waterSurface = std::make_shared<FluidSurface>(n);
    if (waterSurface->size() != n) {
        Log::Write("Fluid: the water surface is " + std::to_string(waterSurface->size()) + " a side, not " +
                   std::to_string(n) + "; it is resized");
        waterSurface->Resize(n);
    }
    struct Made {
        FluidBuffer buffer;
        FluidFormat format;
    };
    static constexpr Made kBuffers[] = {
        {FluidBuffer::V1, FluidFormat::RG16F},    {FluidBuffer::V2, FluidFormat::RG16F},
        {FluidBuffer::V3, FluidFormat::RG16F},    {FluidBuffer::P1, FluidFormat::R16F},
        {FluidBuffer::P2, FluidFormat::R16F},     {FluidBuffer::Color1, FluidFormat::RGBA8},
        {FluidBuffer::Color2, FluidFormat::RGBA8},
    };
    // Set before the loop so that ReleaseBuffers, which returns early without it, frees the
    // buffers already made when a later one fails.
    mHasBuffers = true;
    for (const Made& m : kBuffers) {
        if (!mBackend->CreateBuffer(m.buffer, n, m.format)) {
            Log::Write(std::string("Fluid: buffer ") + FluidBufferName(m.buffer) + " could not be made on the " +
                       mBackend->Name() + " backend; the simulation stays off");
            ReleaseBuffers();
            _canSimulate = false;
            return;
        }
    }
    // An earlier run may have ended with the two swapped.
    _colorRT1 = FluidBuffer::Color1;
    _colorRT2 = FluidBuffer::Color2;
    mBackend->LoadSurface(*waterSurface, _colorRT1);
    mBackend->LoadSurface(*waterSurface, _colorRT2);
    // Movement made while the simulation was off must not become a push in the first frame.
    _previousPosition = _currentPosition;
    _canSimulate = true;
}

void Fluid::OnSimulationStopRequested() { _canSimulate = false; }

// Only the current position moves here; Simulate catches the previous one up, so several events
// within a frame add up to one displacement.
void Fluid::OnStiringPositionChanged(glm::vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    _currentPosition = glm::clamp(position, glm::vec2(-0.5f), glm::vec2(0.5f));
}

void Fluid::Update() {
    if (_canSimulate) Simulate(Time::DeltaTime(), Time::SinceStart());
}

void Fluid::OnDestroy() { ReleaseBuffers(); }

void Fluid::Simulate(float frameTime, double time) {
    if (!_canSimulate || !mHasBuffers || !mBackend || !waterSurface) return;
    // A frame without time moves nothing (and would divide by zero below).
    if (!(frameTime > 0.0f) || !std::isfinite(frameTime)) return;
    FluidBackend& k = *mBackend;
    const int iterations = kIterations;

    // 1. Frame values.
    mGrid = GridFor(config.resolution, Screen::Width(), Screen::Height());
    const int gx = mGrid.groupsX, gy = mGrid.groupsY;
    dt = frameTime;
    dx = mGrid.dx;
    k.SetFloat("Time", static_cast<float>(time));
    k.SetFloat("DeltaTime", dt);

    // The diffusion's weight (kept for the frame values even when the water is still).
    const double nuDt = std::max(static_cast<double>(config.viscosity) * dt, 1e-30);
    // dx^2 / (viscosity * dt): with dx = 1/144, viscosity 1e-8 and 1/60 s this is about 289,000.
    // The floor of 1e-30 keeps it finite at zero viscosity.
    dif_alpha = static_cast<float>(std::min(static_cast<double>(dx) * dx / nuDt, 1e30));

    // Still water that nothing pushes stays still: advection, diffusion and projection of a zero
    // velocity give zero again, so they are left out and only the colours run.
    glm::vec2 force = _isStiring ? (_currentPosition - _previousPosition) * config.stirForce * frameTime : glm::vec2(0.0f);
    // The force is tested first, so the buffer is scanned only when nothing pushes. A needle moved
    // 0.01 in 1/60 s at stirForce 1600 gives about 0.27; one held in place gives zero.
    const bool still = force == glm::vec2(0.0f) && k.IsZero(FluidBuffer::V1);
    if (!still) MoveWater(force, frameTime, gx, gy, iterations);

    // 8. Colours carried by the velocity, then shown on the water surface.
    k.SetColorVector("_ForceOrigin", glm::vec4(_currentPosition + glm::vec2(kColorSpotOffset), 0.0f, 0.0f));
    k.SetColorFloat("_ForceExponent", config.exponent * frameTime);
    k.SetColorFloat("_DeltaTime", dt);
    k.SetColorBuffer("_VelocityField", FluidBuffer::V1);
    k.DrawColors(_colorRT1, _colorRT2);
    // Swapped before StoreSurface, so the surface receives the picture just drawn.
    std::swap(_colorRT1, _colorRT2);
    _previousPosition = _currentPosition;
    k.StoreSurface(_colorRT1, *waterSurface);
}

// Steps 2 to 7 of a frame: the velocity advected, diffused, pushed by the needle and made free of
// divergence.
void Fluid::MoveWater(glm::vec2 force, float frameTime, int gx, int gy, int iterations) {
    FluidBackend& k = *mBackend;
    // 2. Advection of the velocity by itself.
    k.SetBuffer(FluidKernel::Advect, "U_in", FluidBuffer::V1);
    k.SetBuffer(FluidKernel::Advect, "W_out", FluidBuffer::V2);
    k.Dispatch(FluidKernel::Advect, gx, gy, 1);

    // 3. Viscous diffusion (a viscosity or frame time of zero leaves the velocity as it is).
    k.SetFloat("Alpha", dif_alpha);
    // Four neighbours plus alpha: the weights sum to one, so a uniform velocity passes through
    // unchanged.
    k.SetFloat("Beta", dif_alpha + 4.0f);
    // V1 becomes the fixed right-hand side, since the sweeps overwrite V2, their first guess.
    k.CopyBuffer(FluidBuffer::V2, FluidBuffer::V1);
    k.SetBuffer(FluidKernel::Jacobi2, "B2_in", FluidBuffer::V1);
    // Two sweeps a turn, so the result always ends in V2, where the force step reads it.
    for (int i = 0; i < iterations; ++i) {
        k.SetBuffer(FluidKernel::Jacobi2, "X2_in", FluidBuffer::V2);
        k.SetBuffer(FluidKernel::Jacobi2, "X2_out", FluidBuffer::V3);
        k.Dispatch(FluidKernel::Jacobi2, gx, gy, 1);
        k.SetBuffer(FluidKernel::Jacobi2, "X2_in", FluidBuffer::V3);
        k.SetBuffer(FluidKernel::Jacobi2, "X2_out", FluidBuffer::V2);
        k.Dispatch(FluidKernel::Jacobi2, gx, gy, 1);
    }

    // 4. The needle's force, only while it is fully down.
    k.SetVector("ForceOrigin", glm::vec4(_currentPosition.x, _currentPosition.y, 0.0f, 0.0f));
    // At 20000 and 1/60 s this is 333, times kFluidSpotScale2 about 5333: the push falls to 1/e
    // some 3.5 texels out on a 256 dish.
    k.SetFloat("ForceExponent", config.exponent * frameTime);
    k.SetVector("ForceVector", glm::vec4(force, 0.0f, 0.0f));
    k.SetBuffer(FluidKernel::Force, "W_in", FluidBuffer::V2);
    k.SetBuffer(FluidKernel::Force, "W_out", FluidBuffer::V3);
    // Dispatched even with zero force, because it also carries the velocity from V2 to V3.
    k.Dispatch(FluidKernel::Force, gx, gy, 1);

    // 5. Projection set-up: divergence, pressure cleared.
    k.SetBuffer(FluidKernel::PSetup, "W_in", FluidBuffer::V3);
    // The divergence may overwrite V2, but V3 must survive until the projection subtracts the
    // pressure gradient from it.
    k.SetBuffer(FluidKernel::PSetup, "DivW_out", FluidBuffer::V2);
    k.SetBuffer(FluidKernel::PSetup, "P_out", FluidBuffer::P1);
    k.Dispatch(FluidKernel::PSetup, gx, gy, 1);

    // 6. Pressure.
    k.SetFloat("Alpha", -dx * dx);
    k.SetFloat("Beta", 4.0f);
    k.SetBuffer(FluidKernel::Jacobi1, "B1_in", FluidBuffer::V2);
    for (int i = 0; i < iterations; ++i) {
        k.SetBuffer(FluidKernel::Jacobi1, "X1_in", FluidBuffer::P1);
        k.SetBuffer(FluidKernel::Jacobi1, "X1_out", FluidBuffer::P2);
        k.Dispatch(FluidKernel::Jacobi1, gx, gy, 1);
        k.SetBuffer(FluidKernel::Jacobi1, "X1_in", FluidBuffer::P2);
        k.SetBuffer(FluidKernel::Jacobi1, "X1_out", FluidBuffer::P1);
        k.Dispatch(FluidKernel::Jacobi1, gx, gy, 1);
    }

    // 7. Projection: the divergence-free velocity for the next frame.
    k.SetBuffer(FluidKernel::PFinish, "W_in", FluidBuffer::V3);
    k.SetBuffer(FluidKernel::PFinish, "P_in", FluidBuffer::P1);
    k.SetBuffer(FluidKernel::PFinish, "U_out", FluidBuffer::V1);
    k.Dispatch(FluidKernel::PFinish, gx, gy, 1);
}

}  // namespace engine
