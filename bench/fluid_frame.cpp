// One frame of the marble fluid simulation at resolution 256 on the portrait grid (540 x 960
// screen: 32 x 57 groups, 84 dispatches and the colour pass), with the needle stirring: the CPU
// backend on 1, 2 and 4 threads and choosing its own count (0: two threads while they beat one),
// and the GL compute backend on whatever GL this machine has (Mesa's
// software rasteriser, llvmpipe, where there is no GPU; the label says which renderer ran).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/fluid/Fluid.h"
#include "engine/fluid/FluidCpu.h"
#include "engine/fluid/FluidGl.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlContext.h"

namespace {

// Both cases put a Fluid component on a new object, hand it a backend and let RunFrames load a
// ring picture and time the steps. The CPU case runs on this platform, which has a portrait size
// but no graphics; the GL case needs a real context, so it creates the normal platform at the same
// 540 x 960 and skips itself if compute or the kernels are unavailable. Both report wall time,
// since the calling thread's CPU time would leave out work done by other threads or the GPU.
class PortraitPlatform final : public engine::Platform {
public:
    void Poll(engine::PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    engine::ViewRect View() const override { return {0, 0, 540, 960}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
};

std::vector<uint8_t> Rings(int n) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Texel centres map to -0.5..0.5 with the middle of the picture at 0; for n = 256, x =
            // 0 gives about -0.498.
            float fx = (x + 0.5f) / n - 0.5f, fy = (y + 0.5f) / n - 0.5f;
            // Bands are 1/24 of the picture wide and repeat every three. At distance 0.25 the
            // product is 6, and 6 % 3 = 0, so the texel becomes (240, 130, 170).
            int ring = static_cast<int>(std::sqrt(fx * fx + fy * fy) * 24.0f) % 3;
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = ring == 0 ? 240 : 120;
            p[1] = ring == 1 ? 200 : 130;
            p[2] = ring == 2 ? 240 : 170;
            p[3] = 255;
        }
    return px;
}

// Set-up stays outside the timed loop. Pass finishGpu only with a current GL context: glFinish
// then makes each iteration include the GPU's work and not just its submission.
void RunFrames(benchmark::State& state, engine::Fluid& fluid, bool finishGpu) {
    // SetPixels gets a bare pointer with no length, so this size has to match the surface's 256.
    auto rings = Rings(256);
    fluid.waterSurface = std::make_shared<engine::FluidSurface>(256);
    fluid.waterSurface->SetPixels(rings.data());
    fluid.OnSimulationStartRequested();
    fluid.OnStiringStarted();
    int frame = 0;
    for (auto _ : state) {
        // Time comes from the frame number and not from a clock, so slow and fast machines stir
        // along the same path.
        float t = frame++ / 60.0f;
        // One turn per second at radius 0.25: frame 15 has t = 0.25 and an angle of 1.57, which
        // puts the needle at about (0, 0.25).
        fluid.OnStiringPositionChanged({0.25f * std::cos(t * 6.28f), 0.25f * std::sin(t * 6.28f)});
        fluid.Simulate(1.0f / 60.0f, t);
        if (finishGpu) glFinish();
    }
}

void BM_FluidFrameCpu(benchmark::State& state) {
    engine::RunConfig cfg{.headless = true, .render = false};
    engine::Runtime rt(cfg, std::make_unique<PortraitPlatform>());
    auto& fluid = engine::CreateGameObject("Fluid").AddComponent<engine::Fluid>();
    auto backend = std::make_unique<engine::CpuFluidBackend>(static_cast<int>(state.range(0)));
    auto* cpu = backend.get();
    fluid.UseBackend(std::move(backend));
    RunFrames(state, fluid, false);
    state.SetLabel("cpu, " + (state.range(0) == 0 ? "chosen: " : std::string()) + std::to_string(cpu->activeThreads()) +
                   " thread(s), 256 on 32x57 groups");
}
BENCHMARK(BM_FluidFrameCpu)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FluidFrameGlCompute(benchmark::State& state) {
    engine::RunConfig cfg{.headless = true, .width = 540, .height = 960, .render = true};
    engine::Runtime rt(cfg, engine::CreatePlatform(cfg));
    // Checked only once the Runtime and its platform exist, because a GL query needs a context.
    // SkipWithError does not leave the function, hence the return.
    if (!engine::gl::HasCompute()) {
        state.SkipWithError("no GL 4.3 compute here");
        return;
    }
    auto gpu = engine::GlFluidBackend::Create();
    if (!gpu) {
        state.SkipWithError("the kernels do not compile here");
        return;
    }
    auto& fluid = engine::CreateGameObject("Fluid").AddComponent<engine::Fluid>();
    fluid.UseBackend(std::move(gpu));
    state.SetLabel(std::string("gl compute on ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    RunFrames(state, fluid, true);
}
BENCHMARK(BM_FluidFrameGlCompute)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
