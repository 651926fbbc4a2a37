// Pictures of a stirred dish, drawn only when NAILSALON_SHOTS_DIR names a folder: the ring
// pattern pouring leaves, after the needle has been dragged through it as a player does.
#include <cstdlib>
#include <filesystem>

#include "FluidTestSupport.h"
#include "engine/fluid/FluidCpu.h"
#include "engine/render/Bitmap.h"
#include "support/ShotsDir.h"

using namespace engine;
using namespace fluidtest;

namespace {
void Save(const std::vector<uint8_t>& px, int n, const std::filesystem::path& file) {
    Bitmap b{n, n, px};
    SavePng(b, file);
}
}  // namespace

TEST(FluidLook, StrokesThroughTheRings) {
    const auto shots = testsupport::ShotsDir("fluid");
    if (!shots) GTEST_SKIP() << "set " << testsupport::kShotsDirVariable << " to draw the pictures";
    const std::filesystem::path dir = *shots;
    auto rt = CpuRuntime();
    Fluid& fluid = CreateGameObject("Fluid").AddComponent<Fluid>();
    fluid.UseBackend(std::make_unique<CpuFluidBackend>(4));
    fluid.waterSurface = std::make_shared<FluidSurface>(256);
    auto rings = RingPicture(256);
    fluid.waterSurface->SetPixels(rings.data());
    fluid.OnSimulationStartRequested();
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    auto stroke = [&](glm::vec2 a, glm::vec2 b, int frames) {
        fluid.OnStiringPositionChanged(a);
        fluid.OnStiringStarted();
        for (int f = 0; f <= frames; ++f) {
            fluid.OnStiringPositionChanged(a + (b - a) * (float(f) / frames));
            fluid.Simulate(dt, ++frame * dt);
        }
        fluid.OnStiringFinished();
        for (int f = 0; f < 10; ++f) fluid.Simulate(dt, ++frame * dt);
    };
    // The comb: up, down and up through the rings, then across both ways and a loop.
    stroke({-0.22f, -0.3f}, {-0.22f, 0.3f}, 45);
    stroke({0.0f, 0.3f}, {0.0f, -0.3f}, 45);
    stroke({0.22f, -0.3f}, {0.22f, 0.3f}, 45);
    Save(fluid.waterSurface->Pixels(), 256, dir / "comb.png");
    stroke({0.22f, 0.12f}, {-0.22f, 0.12f}, 40);
    stroke({-0.22f, -0.14f}, {0.22f, -0.14f}, 40);
    Save(fluid.waterSurface->Pixels(), 256, dir / "across.png");
    fluid.OnStiringStarted();
    for (int f = 0; f <= 60; ++f) {
        const float a = f / 60.0f * 6.2832f;
        fluid.OnStiringPositionChanged(0.16f * glm::vec2(std::cos(a), std::sin(a)));
        fluid.Simulate(dt, ++frame * dt);
    }
    fluid.OnStiringFinished();
    Save(fluid.waterSurface->Pixels(), 256, dir / "loop.png");
    for (int f = 0; f < 240; ++f) fluid.Simulate(dt, ++frame * dt);
    Save(fluid.waterSurface->Pixels(), 256, dir / "settled.png");
}
