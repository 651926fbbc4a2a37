// The powder blob's vertex pass at the shipped vertex count: one brush push (every vertex's
// progress, its position from the key shapes, noise and wave, then normals and the collision
// mesh), and a frame's worth of work while shaping (a push plus a flow-back pass), as the blob
// does it up to twice a frame.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "game/assets/NailAssets.h"
#include "game/phases/BlobPrefabs.h"
#include "game/phases/BlobShaping.h"

namespace {

struct BlobBench {
    std::unique_ptr<engine::Runtime> runtime;
    ManipulateNailBlob* blob = nullptr;

    BlobBench() {
        engine::RunConfig cfg;
        cfg.headless = true;
        cfg.render = false;
        runtime = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        engine::PhysicsSystem::Install(*runtime);
        engine::Transform& parent = engine::CreateGameObject("NailParent").transform();
        blob = BlobPrefabs::BuildBlob(NailShape::Stiletto, &parent).GetComponent<ManipulateNailBlob>();
        blob->Prepare();
    }
};

void BM_BlobPush(benchmark::State& state) {
    BlobBench b;
    float x = -0.6f;
    for (auto _ : state) {
        x = x > 0.6f ? -0.6f : x + 0.01f;
        b.blob->ManipulatePoints(glm::vec3(x, 0.5f, 1.0f), 0.1f);
        benchmark::DoNotOptimize(b.blob->mesh()->vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(b.blob->mesh()->vertices.size());
}
BENCHMARK(BM_BlobPush)->Unit(benchmark::kMicrosecond);

void BM_BlobShapingFrame(benchmark::State& state) {
    BlobBench b;
    float x = -0.6f;
    for (auto _ : state) {
        x = x > 0.6f ? -0.6f : x + 0.01f;
        b.blob->ManipulatePoints(glm::vec3(x, 0.5f, 1.0f), 0.1f);
        b.blob->MovePoints(glm::vec3(x, 0.5f, 1.0f), b.blob->_startFalloff, -10.0f, b.blob->_verticalFlow,
                           b.blob->_horizontalFlow, true, false);
        benchmark::DoNotOptimize(b.blob->mesh()->vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(b.blob->mesh()->vertices.size());
}
BENCHMARK(BM_BlobShapingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
