// Picks the backend of the fluid kernels for the running context.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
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
    // Headless runs (tests, tools, autoplay) share their machine with other runs: there the rows
    // run on one thread, because a frame's barriers wait on every worker and a busy machine
    // deschedules some of them. A windowed game uses the cores.
    if (cpuThreads <= 0)
        if (Runtime* rt = Runtime::Current(); rt && rt->config().headless) cpuThreads = 1;
    auto cpu = std::make_unique<CpuFluidBackend>(cpuThreads);
    Log::Write("Fluid: kernels run on the CPU with " + std::to_string(cpu->threads()) + " threads");
    return cpu;
}

}  // namespace engine
