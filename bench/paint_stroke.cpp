// Cost of painting a nail-sized mesh: one screen hit painted per iteration (ray cast against the
// mesh, then the brush drawn in texture space on the GPU), a frame of a fast stroke, a blur pass
// of the large blur brush, the same on the CPU twin (plus a brush covering the whole texture),
// and the ray cast alone. Each GPU case waits for the
// driver to finish (glFinish), so the figure is the whole cost of a hit, not just its submission.
// On a machine without a GPU (Mesa llvmpipe) it is the software rasteriser's time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>

#include "engine/core/Core.h"
#include "engine/paint/Paint.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;

namespace {

// A run with GL, a camera and a paintable half-sphere the size of the view (about 2300 triangles).
struct PaintScene {
    RunConfig cfg{.headless = true, .width = 270, .height = 480, .render = true};
    Runtime rt{cfg, CreatePlatform(cfg)};
    Camera* camera = nullptr;
    PaintableTexture* texture = nullptr;
    HitScreen* hitter = nullptr;
    Painter* painter = nullptr;

    PaintScene(int size, float radius, bool blur, PaintBackend backend = PaintBackend::Gpu, bool sphereBrush = false) {
        const bool gl = rt.platform().HasGraphics();
        if (!gl && backend == PaintBackend::Gpu) return;  // the CPU twin needs no GL
        if (gl) Renderer::Install(rt);
        auto& cam = CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -2.5f});
        camera = &cam.AddComponent<Camera>();
        auto& nail = CreateGameObject("Nail");
        nail.AddComponent<MeshRenderer>(std::make_shared<Mesh>(PM::Sphere({.radius = 0.5f, .segments = 48, .rings = 24})),
                                        std::make_shared<Material>("Lit"));
        nail.AddComponent<Paintable>();
        texture = &nail.AddComponent<PaintableTexture>();
        texture->backend = backend;
        texture->SetSize(size, size);
        texture->paintable()->Activate();
        auto& tool = CreateGameObject("Brush");
        hitter = &tool.AddComponent<HitScreen>();
        hitter->SetEnabled(false);  // driven by hand below
        if (sphereBrush) {
            auto& sphere = tool.AddComponent<PaintSphere>();
            sphere.color = {0.9f, 0.3f, 0.5f, 0.5f};
            sphere.radius = radius;
            sphere.hardness = 1.6f;
            painter = &sphere;
        } else {
            auto& decal = tool.AddComponent<PaintDecal>();
            decal.color = {0.9f, 0.3f, 0.5f, 1.0f};
            decal.radius = radius;
            decal.hardness = blur ? 1e6f : 3.0f;
            if (blur) decal.SetBlur(1.0f);
            painter = &decal;
        }
        texture->Clear();
        if (gl) glFinish();
    }
    bool ok() const { return texture != nullptr; }
    // A point on a circle over the middle of the sphere, one step further each call.
    glm::vec2 Next(int i) const {
        float a = static_cast<float>(i) * 0.05f;
        return glm::vec2(camera->WorldToScreenPoint({0.25f * std::cos(a), 0.25f * std::sin(a), -0.4f}));
    }
};

void BM_ScreenHitPainted(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.04f, false);
    if (!s.ok()) return state.SkipWithError("no GL");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.hitter->PaintAtScreen(s.Next(i++)));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("hits");
}
BENCHMARK(BM_ScreenHitPainted)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame of a fast stroke: 8 samples joined into one polyline, painted in one operation.
void BM_StrokeFramePainted(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.04f, false);
    if (!s.ok()) return state.SkipWithError("no GL");
    int i = 0;
    for (auto _ : state) {
        glm::vec2 a = s.Next(i), b = s.Next(i + 8);
        i += 8;
        benchmark::DoNotOptimize(s.hitter->PaintScreenLine(a, b));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames of 8 hits");
}
BENCHMARK(BM_StrokeFramePainted)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The blur brush (radius 0.2, a fifth of the sphere's width) applied once.
void BM_BlurPass(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.2f, true);
    if (!s.ok()) return state.SkipWithError("no GL");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.hitter->PaintAtScreen(s.Next(i++)));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("blur passes");
}
BENCHMARK(BM_BlurPass)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same hit, stroke frame and blur painted by the CPU twin (what headless runs without GL use).
void BM_ScreenHitPaintedOnCpu(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.04f, false, PaintBackend::Cpu);
    if (!s.ok()) return state.SkipWithError("no paintable");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.hitter->PaintAtScreen(s.Next(i++)));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("hits");
}
BENCHMARK(BM_ScreenHitPaintedOnCpu)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_StrokeFramePaintedOnCpu(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.04f, false, PaintBackend::Cpu);
    if (!s.ok()) return state.SkipWithError("no paintable");
    int i = 0;
    for (auto _ : state) {
        glm::vec2 a = s.Next(i), b = s.Next(i + 8);
        i += 8;
        benchmark::DoNotOptimize(s.hitter->PaintScreenLine(a, b));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames of 8 hits");
}
BENCHMARK(BM_StrokeFramePaintedOnCpu)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_BlurPassOnCpu(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 0.2f, true, PaintBackend::Cpu);
    if (!s.ok()) return state.SkipWithError("no paintable");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.hitter->PaintAtScreen(s.Next(i++)));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("blur passes");
}
BENCHMARK(BM_BlurPassOnCpu)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// A sphere brush wider than the mesh, held still and painted every frame (the mixing well's
// swirl): every texel of the texture is painted each time.
void BM_WholeTexturePaintedOnCpu(benchmark::State& state) {
    PaintScene s(static_cast<int>(state.range(0)), 1.2f, false, PaintBackend::Cpu, true);
    if (!s.ok()) return state.SkipWithError("no paintable");
    for (auto _ : state) benchmark::DoNotOptimize(s.painter->PaintAt({0.0f, 0.0f, 0.0f}));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("stamps");
}
BENCHMARK(BM_WholeTexturePaintedOnCpu)->Arg(256)->Unit(benchmark::kMicrosecond);

// The ray cast against the mesh alone (CPU).
void BM_PaintableRaycast(benchmark::State& state) {
    PaintScene s(128, 0.04f, false);
    if (!s.ok()) return state.SkipWithError("no GL");
    int i = 0;
    PaintHit hit;
    for (auto _ : state) {
        Ray ray = s.camera->ScreenPointToRay(s.Next(i++));
        benchmark::DoNotOptimize(Paintable::RaycastAll(ray, 100.0f, ~0, hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintableRaycast);

}  // namespace

BENCHMARK_MAIN();
