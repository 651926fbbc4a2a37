// What the fluid simulation asks of a backend: the seven buffers, the six kernels of the compute
// program with named parameters (set, then dispatched in 8 x 8 groups), buffer copies, the colour
// pass through the colour material, and moving pictures between the water surface and a colour
// buffer. Fluid issues every call in its frame order; a backend only carries them out.
// Not for the game: the game talks to Fluid (Fluid.h). Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace engine {

class FluidSurface;

// The kernels of the compute program, by index.
enum class FluidKernel : int { Advect = 0, Force = 1, PSetup = 2, PFinish = 3, Jacobi1 = 4, Jacobi2 = 5 };
constexpr int kFluidKernelCount = 6;

// The buffers: three velocity fields, two pressure fields and the two colour buffers used in turn.
enum class FluidBuffer : int { V1 = 0, V2, V3, P1, P2, Color1, Color2 };
constexpr int kFluidBufferCount = 7;

// Storage formats as the compute program sees them.
enum class FluidFormat {
    RG16F,  // two 16-bit float channels (velocity, divergence)
    R16F,   // one 16-bit float channel (pressure)
    RGBA8,  // 8-bit colour
};

// Name of a kernel ("Advect", ...), of a buffer ("V1", ..., "_colorRT1") and of a format.
const char* FluidKernelName(FluidKernel k);
const char* FluidBufferName(FluidBuffer b);
const char* FluidFormatName(FluidFormat f);
// Side length of a group of kernel threads, in cells (groups are 8 x 8 x 1).
constexpr int kFluidGroupSize = 8;
// The force spot is exp(-exponent * (scale * d)^2) with d the distance in dishes. At the game's
// exponent (20000 x frame time) a scale of 4 (d in quarters of the dish) gives a spot about
// seven texels across on a 256 dish: the needle drags each ring it crosses into a band a player
// sees, and the pressure solve's 20 sweeps still take most of the divergence out of a spot that
// size (wider spots keep more than half of it). Both backends use it; its square,
// kFluidSpotScale2, multiplies the exponent.
constexpr float kFluidSpotScale2 = 16.0f;
// The colour pass copies a texel as it is when its back-traced offset is under this many texels
// on both axes (still water), on both backends.
constexpr float kFluidStillOffset = 1.0f / 512.0f;

class FluidBackend {
public:
    virtual ~FluidBackend() = default;
    // "cpu", "gpu" or a test's name.
    virtual const char* Name() const = 0;

    // --- Buffers: square, `size` cells a side, cleared to zero when made ---------------------
    virtual bool CreateBuffer(FluidBuffer b, int size, FluidFormat format) = 0;
    virtual void ReleaseBuffer(FluidBuffer b) = 0;
    virtual bool HasBuffer(FluidBuffer b) const = 0;
    // Copies a whole buffer into another of the same size and format.
    virtual void CopyBuffer(FluidBuffer src, FluidBuffer dst) = 0;
    // Whether every value of a float buffer is zero; false when that cannot be told cheaply.
    virtual bool IsZero(FluidBuffer) { return false; }

    // --- Compute program: parameters by name, then a dispatch of one kernel -------------------
    virtual void SetFloat(std::string_view name, float v) = 0;
    virtual void SetVector(std::string_view name, glm::vec4 v) = 0;
    // Points a kernel's buffer parameter ("U_in", "W_out", ...) at a buffer.
    virtual void SetBuffer(FluidKernel k, std::string_view name, FluidBuffer b) = 0;
    // Runs a kernel over groupsX x groupsY x groupsZ groups of 8 x 8 threads; threads outside
    // the buffers write nothing.
    virtual void Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) = 0;

    // --- The colour material (colour advection through the velocity field) -------------------
    virtual void SetColorFloat(std::string_view name, float v) = 0;
    virtual void SetColorVector(std::string_view name, glm::vec4 v) = 0;
    virtual void SetColorBuffer(std::string_view name, FluidBuffer b) = 0;
    // Draws `src` through the colour material's first pass into `dst`.
    virtual void DrawColors(FluidBuffer src, FluidBuffer dst) = 0;

    // --- The water surface --------------------------------------------------------------------
    // Copies the surface's picture into a colour buffer.
    virtual void LoadSurface(FluidSurface& surface, FluidBuffer dst) = 0;
    // Copies a colour buffer into the surface.
    virtual void StoreSurface(FluidBuffer src, FluidSurface& surface) = 0;
};

}  // namespace engine
