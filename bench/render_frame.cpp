// Frame cost of the 3D renderer with 200 lit meshes: the engine's CPU work of building and
// sorting the draw lists (no GL), and the whole draw of one frame off-screen. On a machine
// without a GPU (Mesa llvmpipe) the whole-frame figure is mostly the software driver's vertex
// shading on the calling thread; the "Quads" variant keeps that small so submission dominates.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;

namespace {

// 200 meshes of a few shapes (or 200 quads) and a handful of materials, a third of them transparent.
void BuildScene(bool quads) {
    auto& cam = CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 14, -15});
    cam.transform().LookAt({0, 0, 0});
    cam.AddComponent<Camera>().fieldOfView = 50.0f;
    auto& light = CreateGameObject("Light");
    light.transform().SetEulerAngles({45, -30, 0});
    light.AddComponent<Light>();
    std::shared_ptr<Mesh> meshes[] = {
        std::make_shared<Mesh>(PM::Sphere({.radius = 0.3f, .segments = 24, .rings = 12})),
        std::make_shared<Mesh>(PM::RoundedBox({.size = {0.5f, 0.5f, 0.5f}, .radius = 0.1f})),
        std::make_shared<Mesh>(PM::Cylinder({.radiusTop = 0.2f, .radiusBottom = 0.25f, .height = 0.6f, .bevel = 0.04f})),
    };
    if (quads)
        for (auto& m : meshes) m = std::make_shared<Mesh>(PM::Quad({.size = {0.5f, 0.5f}}));
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>(i % 3 == 2 ? "LitTransparent" : "Lit");
        m->SetColor("_Color", {0.6f + 0.07f * i, 0.7f, 0.9f - 0.08f * i, 0.7f});
        m->SetFloat("_Glossiness", 0.2f + 0.12f * i);
        mats.push_back(m);
    }
    for (int i = 0; i < 200; ++i) {
        auto& go = CreateGameObject("Mesh" + std::to_string(i));
        go.transform().SetPosition({(i % 10) * 0.7f - 3.15f, 0.0f, (i / 10) * 0.6f - 5.7f});
        if (quads) go.transform().SetEulerAngles({45, 0, 0});
        go.AddComponent<MeshRenderer>(meshes[i % 3], mats[i % mats.size()]);
    }
}

void BM_DrawListOf200Meshes(benchmark::State& state) {
    RunConfig cfg{.headless = true, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    BuildScene(false);
    rt.Step();
    Camera* cam = Camera::main();
    size_t items = 0;
    for (auto _ : state) {
        auto list = CollectDrawItems(*cam);
        SortDrawItems(list);
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_DrawListOf200Meshes)->Unit(benchmark::kMicrosecond);

// state.range(0): 0 for the lit shapes, 1 for quads.
void BM_RenderFrameOf200Meshes(benchmark::State& state) {
    RunConfig cfg{.headless = true, .render = true};
    Runtime rt(cfg, CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) {
        state.SkipWithError("no GL");
        return;
    }
    Renderer* r = Renderer::Install(rt);
    BuildScene(state.range(0) == 1);
    for (int i = 0; i < 3; ++i) rt.Step();  // uploads and shader builds out of the way
    for (auto _ : state) {
        r->RenderFrame();
        state.PauseTiming();
        r->gameView().Resolve();  // let the rasteriser catch up outside the measured part
        rt.Step();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = r->stats().drawCalls;
    state.counters["triangles"] = r->stats().triangles;
    state.counters["shadowDrawCalls"] = r->stats().shadowDrawCalls;
}
BENCHMARK(BM_RenderFrameOf200Meshes)->ArgName("quads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
