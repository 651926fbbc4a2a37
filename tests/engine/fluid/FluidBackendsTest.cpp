// The two backends side by side on this machine's GL (Mesa's software rasteriser when there is
// no GPU): the choice between them, their agreement on a scripted stir, finite fields under
// violent stirring and GPU buffers freed with the simulation.
#include <epoxy/gl.h>

#include <random>

#include "FluidTestSupport.h"
#include "engine/fluid/FluidCpu.h"
#include "engine/fluid/FluidGl.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlContext.h"

using namespace engine;
using namespace fluidtest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class FluidGl : public ::testing::Test {
protected:
    void SetUp() override {
        cfg = RunConfig{.headless = true, .width = 90, .height = 160, .render = true};
        rt = std::make_unique<Runtime>(cfg, CreatePlatform(cfg));
        if (!rt->platform().HasGraphics()) GTEST_SKIP() << "no GL on this machine";
        if (!gl::HasCompute()) GTEST_SKIP() << "no GL 4.3 compute on this machine";
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        rt.reset();
    }
    Fluid& MakeFluid(std::unique_ptr<FluidBackend> backend, const std::vector<uint8_t>& picture) {
        Fluid& f = CreateGameObject("Fluid").AddComponent<Fluid>();
        f.UseBackend(std::move(backend));
        f.waterSurface = std::make_shared<FluidSurface>(256);
        f.waterSurface->SetPixels(picture.data());
        return f;
    }
    RunConfig cfg;
    std::unique_ptr<Runtime> rt;
};

}  // namespace

TEST(FluidChoice, WithoutComputeTheCpuRunsTheKernels) {
    auto rt = CpuRuntime();
    Log::StartCapture();
    auto b = CreateFluidBackend(FluidBackendKind::Gpu);
    EXPECT_STREQ(b->Name(), "cpu");
    EXPECT_TRUE(Log::CapturedContains("GL compute was asked for but is not there"));
    EXPECT_STREQ(CreateFluidBackend(FluidBackendKind::Auto)->Name(), "cpu");
    EXPECT_EQ(ParseFluidBackendKind("gpu"), FluidBackendKind::Gpu);
    EXPECT_EQ(ParseFluidBackendKind("cpu"), FluidBackendKind::Cpu);
    EXPECT_EQ(ParseFluidBackendKind("quantum"), FluidBackendKind::Auto);
    Log::StopCapture();
}

TEST_F(FluidGl, ComputeIsPickedWhenTheContextHasItAndCpuWhenAskedFor) {
    EXPECT_STREQ(CreateFluidBackend(FluidBackendKind::Auto)->Name(), "gpu");
    EXPECT_STREQ(CreateFluidBackend(FluidBackendKind::Gpu)->Name(), "gpu");
    EXPECT_STREQ(CreateFluidBackend(FluidBackendKind::Cpu)->Name(), "cpu");
    EXPECT_FALSE(Log::CapturedContains("does not compile"));
}

// The scripted stir of the ring pattern, 120 frames on each backend. Colours are 8-bit on both;
// velocity is stored as half floats on the GPU and as floats on the CPU, and the colours move
// by sharp samples (the held quadratic through 3 x 3 texels) that keep band edges crisp, so an edge may land a texel or two apart
// where the swirl is fastest. Held: the mean difference under 6 levels of 255 per channel, and
// the two pictures alike at the scale a player sees (16 x 16 texel blocks, under a millimetre on
// the nail): at least 99 % of the blocks' mean colours within 24 levels on every channel.
// Measured on Mesa's llvmpipe: 4.1 levels, 99.6 % of the blocks.
TEST_F(FluidGl, BothBackendsAgreeAfter120FramesOfAScriptedStir) {
    auto rings = RingPicture(256);
    Fluid& cpu = MakeFluid(std::make_unique<CpuFluidBackend>(1), rings);
    Fluid& gpu = MakeFluid(GlFluidBackend::Create(), rings);
    ASSERT_STREQ(gpu.backend()->Name(), "gpu");
    for (Fluid* f : {&cpu, &gpu}) {
        f->OnSimulationStartRequested();
        f->OnStiringPositionChanged(StirPath(0));
        f->OnStiringStarted();
    }
    for (int frame = 0; frame < 120; ++frame)
        for (Fluid* f : {&cpu, &gpu}) {
            f->OnStiringPositionChanged(StirPath(frame));
            f->Simulate(kDt, frame * kDt);
        }
    ASSERT_TRUE(gpu.waterSurface->gpuNewest());
    const auto& a = cpu.waterSurface->Pixels();
    const auto& b = gpu.waterSurface->Pixels();
    ASSERT_EQ(a.size(), b.size());
    double sum = 0, moved = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(int(a[i]) - int(b[i]));
        moved += std::abs(int(a[i]) - int(rings[i]));
    }
    constexpr int kN = 256, kBlock = 16;
    int alike = 0, blocks = 0;
    for (int by = 0; by < kN; by += kBlock)
        for (int bx = 0; bx < kN; bx += kBlock, ++blocks) {
            double worst = 0;
            for (int c = 0; c < 4; ++c) {
                double da = 0, db = 0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x) {
                        da += a[(static_cast<size_t>(y) * kN + x) * 4 + c];
                        db += b[(static_cast<size_t>(y) * kN + x) * 4 + c];
                    }
                worst = std::max(worst, std::abs(da - db) / (kBlock * kBlock));
            }
            alike += worst <= 24.0;
        }
    double mean = sum / static_cast<double>(a.size());
    double meanMoved = moved / static_cast<double>(a.size());
    RecordProperty("mean_difference", std::to_string(mean));
    RecordProperty("blocks_alike", std::to_string(double(alike) / blocks));
    // The stir really changed the picture, so agreeing means something.
    EXPECT_GT(meanMoved, 4.0);
    EXPECT_LT(mean, 6.0) << "moved " << meanMoved;
    EXPECT_GE(double(alike) / blocks, 0.99);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(FluidGl, ViolentStirringKeepsTheGpuFieldsFinite) {
    Fluid& f = MakeFluid(GlFluidBackend::Create(), RingPicture(256));
    auto* gl = static_cast<GlFluidBackend*>(f.backend());
    f.OnSimulationStartRequested();
    f.OnStiringStarted();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-0.5f, 0.5f);
    std::uniform_real_distribution<float> frame(0.001f, 0.1f);
    for (int i = 0; i < 150; ++i) {
        f.OnStiringPositionChanged({pos(rng), pos(rng)});
        f.Simulate(frame(rng), i * 0.02);
    }
    for (FluidBuffer b : {FluidBuffer::V1, FluidBuffer::V2, FluidBuffer::V3, FluidBuffer::P1, FluidBuffer::P2}) {
        auto v = gl->Texture(b)->ReadPixelsFloat();
        ASSERT_FALSE(v.empty());
        for (float x : v) ASSERT_TRUE(std::isfinite(x)) << FluidBufferName(b);
    }
}

TEST_F(FluidGl, BuffersAreFreedWithTheSimulationAndRemadeOnRestart) {
    Fluid& f = MakeFluid(GlFluidBackend::Create(), RingPicture(256));
    auto* gl = static_cast<GlFluidBackend*>(f.backend());
    f.OnSimulationStartRequested();
    unsigned first = gl->Texture(FluidBuffer::V1)->glId();
    ASSERT_TRUE(glIsTexture(first));
    // A restart frees the old buffers and makes new ones from the water surface.
    f.Simulate(kDt, 0.0);
    f.OnSimulationStartRequested();
    std::vector<unsigned> ids;
    for (int i = 0; i < kFluidBufferCount; ++i) ids.push_back(gl->Texture(static_cast<FluidBuffer>(i))->glId());
    // The old name is gone (or handed out again to one of the new buffers).
    EXPECT_TRUE(!glIsTexture(first) || std::find(ids.begin(), ids.end(), first) != ids.end());
    Bitmap colors = gl->Texture(FluidBuffer::Color1)->ReadPixels();
    EXPECT_EQ(colors.rgba, f.waterSurface->Pixels());
    Destroy(&f.gameObject());
    rt->Step();
    for (unsigned id : ids) EXPECT_FALSE(glIsTexture(id));
}
