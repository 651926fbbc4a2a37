// The celebration's snapshot: what it costs the frame the player taps on (the read-back of the
// game view, then handing the picture to the writer), and what the writer does off the main
// thread (PNG encoding and the file write with its rename). The game view is 540 x 960, the
// desktop default; the picture drawn is a lit scene so the PNG is not trivially compressible.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/screenshot/Screenshot.h"
#include "game/rewards/ImagePreview.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;
namespace fs = std::filesystem;

namespace {

void BuildScene() {
    auto& cam = CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 3, -6});
    cam.transform().LookAt({0, 0, 0});
    cam.AddComponent<Camera>().fieldOfView = 50.0f;
    auto& light = CreateGameObject("Light");
    light.transform().SetEulerAngles({45, -30, 0});
    light.AddComponent<Light>();
    auto mesh = std::make_shared<Mesh>(PM::Sphere({.radius = 0.6f, .segments = 32, .rings = 16}));
    for (int i = 0; i < 12; ++i) {
        auto m = std::make_shared<Material>("Lit");
        m->SetColor("_Color", {0.6f + 0.03f * i, 0.5f, 0.9f - 0.05f * i, 1.0f});
        auto& go = CreateGameObject("Ball" + std::to_string(i));
        go.transform().SetPosition({(i % 4) * 1.4f - 2.1f, (i / 4) * 1.3f - 1.3f, 0.0f});
        go.AddComponent<MeshRenderer>(mesh, m);
    }
}

fs::path BenchFolder() {
    fs::path dir = fs::temp_directory_path() / ("nailsalon-bench-snap-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The main thread's part: the read-back of the drawn frame.
void BM_SnapshotReadBack(benchmark::State& state) {
    RunConfig cfg{.headless = true, .render = true};
    Runtime rt(cfg, CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) {
        state.SkipWithError("no GL");
        return;
    }
    Renderer::Install(rt);
    BuildScene();
    for (int i = 0; i < 3; ++i) rt.Step();
    for (auto _ : state) {
        Bitmap picture = Screenshot::CaptureBitmap();
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}
BENCHMARK(BM_SnapshotReadBack)->Unit(benchmark::kMillisecond);

// The writer's part, off the main thread: encode the PNG and write it under its final name.
void BM_SnapshotEncodeAndWrite(benchmark::State& state) {
    RunConfig cfg{.headless = true, .render = true};
    Runtime rt(cfg, CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) {
        state.SkipWithError("no GL");
        return;
    }
    Renderer::Install(rt);
    BuildScene();
    for (int i = 0; i < 3; ++i) rt.Step();
    const Bitmap picture = Screenshot::CaptureBitmap();
    const fs::path dir = BenchFolder();
    int n = 0;
    std::string last;
    for (auto _ : state) {
        last = ImagePreview::NewSnapshotName(++n);
        if (!ImagePreview::WriteSnapshot(picture, dir, last)) state.SkipWithError("write failed");
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / last, ec));
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SnapshotEncodeAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
