// Blend-shape update of a 2,000-vertex mesh: new weights every iteration, blended on the CPU
// as the renderer does before upload.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

Mesh Grid2000() {
    Mesh m = ProceduralMesh::Plane({.size = {1, 1}, .subdivisions = {49, 39}});  // 50 x 40 = 2,000 vertices
    std::vector<glm::vec3> up(m.vertexCount()), bend(m.vertexCount()), bendN(m.vertexCount());
    for (int i = 0; i < m.vertexCount(); ++i) {
        glm::vec3 p = m.vertices[i];
        up[i] = {0, 0.1f * p.x, 0};
        bend[i] = {0, 0.2f * p.z * p.z, 0};
        bendN[i] = {0, 0, -0.1f * p.z};
    }
    m.AddBlendShape("Up", up);
    m.AddBlendShape("Bend", bend, bendN);
    return m;
}

void BM_BlendShapes2000Vertices(benchmark::State& state) {
    Mesh m = Grid2000();
    std::vector<glm::vec3> v, n;
    float w = 0.0f;
    for (auto _ : state) {
        w = w >= 100.0f ? 0.0f : w + 1.0f;
        m.ApplyBlendShapes({w, 100.0f - w}, v, n);
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(n.data());
    }
    state.counters["vertices"] = m.vertexCount();
}
BENCHMARK(BM_BlendShapes2000Vertices)->Unit(benchmark::kMicrosecond);

// The same through a MeshRenderer, as game code drives it (weights set, blended positions read).
void BM_RendererBlendUpdate2000Vertices(benchmark::State& state) {
    RunConfig cfg{.headless = true, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    auto mesh = std::make_shared<Mesh>(Grid2000());
    auto& r = CreateGameObject("Hand").AddComponent<MeshRenderer>(mesh, std::make_shared<Material>("Lit"));
    float w = 0.0f;
    for (auto _ : state) {
        w = w >= 100.0f ? 1.0f : w + 1.0f;
        r.SetBlendShapeWeight(0, w);
        r.SetBlendShapeWeight(1, 100.0f - w);
        benchmark::DoNotOptimize(r.blendedVertices().data());
    }
}
BENCHMARK(BM_RendererBlendUpdate2000Vertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
