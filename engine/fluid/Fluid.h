// Front door of the fluid layer: the stable-fluids simulation that moves the colours of a water
// surface with a velocity field stirred by a needle (semi-Lagrangian advection, Jacobi relaxation
// for viscous diffusion and for the pressure projection, a force spot at the needle).
//
// Fluid owns the seven buffers and runs, each frame while on, the same fixed sequence of kernel
// dispatches on one of two backends of the same kernels: GL 4.3 compute shaders, or the CPU
// (worker threads over row bands). It knows nothing of the game's events; the game calls the
// On... methods from its own listeners. Not for drawing the dish: that is the surface's material.
//
// Call order: set `config` and `waterSurface`, then OnSimulationStartRequested() (makes the
// buffers from the surface), stirring events as they come; Update() runs a frame while on.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/fluid/FluidBackend.h"
#include "engine/fluid/FluidSurface.h"

namespace engine {

// Tuning of the simulation (zero-initialised fields are not defaults: use these values).
struct FluidSettings {
    int resolution = 256;       // side of the square buffers and of the water surface
    float viscosity = 1e-8f;    // kinematic viscosity of the water
    float stirForce = 1600.0f;  // velocity added per unit of needle movement
    float exponent = 20000.0f;  // sharpness of the force spot (times the frame time)
};

// Which backend runs the kernels.
enum class FluidBackendKind { Auto, Cpu, Gpu };

// The dispatch grid: groups across and down (8 x 8 threads each) and the cell size it implies.
struct FluidGrid {
    int groupsX = 0, groupsY = 0;
    float dx = 0.0f;  // 1 / (8 * groupsY)
};

// Makes a backend: Gpu when asked for (or Auto) and the running context has GL 4.3 compute and
// the kernels compile, the CPU otherwise (logged when a GPU request falls back). `cpuThreads`
// is the CPU backend's thread count (0: the machine's cores, at most 4).
std::unique_ptr<FluidBackend> CreateFluidBackend(FluidBackendKind kind, int cpuThreads = 0);
// "cpu" / "gpu" / "auto" as a kind; Auto for anything else.
FluidBackendKind ParseFluidBackendKind(std::string_view text);

class Fluid : public Component {
public:
    // Jacobi iterations of the diffusion and of the pressure solve (two dispatches each).
    static constexpr int kIterations = 20;
    // The colour pass's force spot is put this far off on both axes so that it never shows.
    static constexpr float kColorSpotOffset = 10000000.0f;

    FluidSettings config;
    // The picture the simulation starts from and writes back to each frame.
    std::shared_ptr<FluidSurface> waterSurface;
    // The backend made at the first start when none was given with UseBackend.
    FluidBackendKind backendKind = FluidBackendKind::Auto;
    int cpuThreads = 0;

    ~Fluid() override;

    // The grid for a resolution on a screen: ceil(resolution / 8) groups across and
    // floor((floor(resolution * height / width) + 7) / 8) down.
    static FluidGrid GridFor(int resolution, int screenWidth, int screenHeight);

    // Frees any buffers, makes all seven, copies the water surface into both colour buffers and
    // turns the simulation on.
    void OnSimulationStartRequested();
    // Turns the simulation off; the buffers stay until the next start or destruction.
    void OnSimulationStopRequested();
    // The needle reached the bottom / left it: the force applies only in between.
    void OnStiringStarted() { _isStiring = true; }
    void OnStiringFinished() { _isStiring = false; }
    // The needle's position, each axis in -0.5..0.5 (non-finite values are ignored).
    void OnStiringPositionChanged(glm::vec2 position);

    // One frame of the simulation with this frame time and clock (Update calls it while on).
    void Simulate(float frameTime, double time);

    // Uses this backend from now on (frees the buffers of the previous one).
    void UseBackend(std::unique_ptr<FluidBackend> backend);
    FluidBackend* backend() const { return mBackend.get(); }
    // Frees the seven buffers (nothing when there are none).
    void ReleaseBuffers();
    bool HasBuffers() const { return mHasBuffers; }

    bool canSimulate() const { return _canSimulate; }
    bool isStiring() const { return _isStiring; }
    glm::vec2 currentPosition() const { return _currentPosition; }
    glm::vec2 previousPosition() const { return _previousPosition; }
    // The frame values of the last frame.
    float dt = 0.0f, dx = 0.0f, dif_alpha = 0.0f;
    const FluidGrid& grid() const { return mGrid; }
    // Which buffer holds the newest colours.
    FluidBuffer colorRT1() const { return _colorRT1; }

    void Update() override;
    void OnDestroy() override;

private:
    void MoveWater(glm::vec2 force, float frameTime, int gx, int gy, int iterations);
    std::unique_ptr<FluidBackend> mBackend;
    bool _canSimulate = false;
    bool _isStiring = false;
    bool mHasBuffers = false;
    glm::vec2 _previousPosition{0.0f}, _currentPosition{0.0f};
    FluidBuffer _colorRT1 = FluidBuffer::Color1, _colorRT2 = FluidBuffer::Color2;
    FluidGrid mGrid;
};

}  // namespace engine
