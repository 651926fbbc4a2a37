// Picks the backend of the fluid kernels for the running context.
#include "engine/core/Log.h"
#include "engine/fluid/Fluid.h"
#include "engine/fluid/FluidCpu.h"
#include "engine/fluid/FluidGl.h"
#include "engine/render/GlContext.h"

namespace engine {

std::unique_ptr<FluidBackend> CreateFluidBackend(FluidBackendKind kind, int cpuThreads) {
    if (kind != FluidBackendKind::Cpu && gl::HasCompute()) {
        if (auto gpu = GlFluidBackend::Create()) {
            Log::Write("Fluid: kernels run as GL compute programs");
            return gpu;
        }
    }
    if (kind == FluidBackendKind::Gpu) Log::Write("Fluid: GL compute was asked for but is not there; the CPU runs the kernels");
    auto cpu = std::make_unique<CpuFluidBackend>(cpuThreads);
    Log::Write("Fluid: kernels run on the CPU with " + std::to_string(cpu->threads()) + " threads");
    return cpu;
}

}  // namespace engine
