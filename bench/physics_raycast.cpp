// Ray and sphere casts against a 2,000-triangle mesh collider (a bumpy sphere, like the nail
// blob), and the cost of rebuilding its tree after the mesh changes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {
// A UV sphere with `rings` x `segments` quads: 2 * rings * segments triangles.
void MakeBlob(int rings, int segments, std::vector<glm::vec3>& v, std::vector<uint32_t>& idx,
              std::vector<glm::vec2>& uv) {
    const float pi = 3.14159265f;
    // Both loops include their end value, giving (rings + 1) * (segments + 1) vertices, 26 * 41 =
    // 1,066 for the blob. The last column repeats the first one's positions so that u can reach 1
    // at the seam.
    for (int r = 0; r <= rings; ++r) {
        float th = pi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float ph = 2 * pi * s / segments;
            // The radius varies between 0.95 and 1.05. The whole number 7 makes the bumps meet
            // again at the seam, where ph has gone once round.
            float bump = 1.0f + 0.05f * std::sin(5 * th) * std::cos(7 * ph);
            v.push_back(bump * glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)));
            uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices, so b is the vertex one ring further on. With 40
            // segments, r = 1 and s = 2 give a = 43 and b = 84, and the triangles (43, 84, 44) and
            // (44, 84, 85).
            uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// Keeps the geometry beside the collider so that the rebuild case can submit the same arrays
// again.
struct Blob {
    Scene scene;
    MeshCollider* collider = nullptr;
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    std::vector<glm::vec2> uv;
    Blob() {
        MakeBlob(25, 40, v, idx, uv);  // 2,000 triangles
        GameObject& g = scene.CreateObject("blob");
        g.transform().SetPosition({0, 0, 5});
        collider = &g.AddComponent<MeshCollider>();
        collider->SetTriangles(v, idx, uv);
        // With back faces counted, a hit does not depend on the winding of the triangles.
        Physics::SetQueriesHitBackfaces(true);
    }
    // Runs before the members are destroyed, so the singletons go while the scene still exists.
    ~Blob() { Singletons::DestroyAll(); }
};
}  // namespace

static void BM_RaycastMesh2000(benchmark::State& state) {
    Blob blob;
    int i = 0, hits = 0;
    for (auto _ : state) {
        // Walks a 97 x 89 grid over -0.9..0.9, moving y on after each 97 casts; i = 48 gives x =
        // 0. Rays near the corners miss, as (0.9, 0.9) lies 1.27 from the axis and the blob
        // reaches at most 1.05.
        float x = -0.9f + 1.8f * static_cast<float>(i % 97) / 96.0f;
        float y = -0.9f + 1.8f * static_cast<float>((i / 97) % 89) / 88.0f;
        ++i;
        RaycastHit hit;
        hits += Physics::Raycast(Ray{{x, y, 0}, {0, 0, 1}}, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit.textureCoord);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(std::max(i, 1));
}
BENCHMARK(BM_RaycastMesh2000);

static void BM_RaycastMeshMiss(benchmark::State& state) {
    Blob blob;
    for (auto _ : state) {
        RaycastHit hit;
        // At x = 3 the ray passes well outside the blob's largest radius, so this is the cost of
        // finding nothing.
        benchmark::DoNotOptimize(Physics::Raycast(Ray{{3, 0, 0}, {0, 0, 1}}, hit));
    }
}
BENCHMARK(BM_RaycastMeshMiss);

static void BM_SphereCastMesh2000(benchmark::State& state) {
    Blob blob;
    int i = 0;
    for (auto _ : state) {
        // Every cast meets the blob: the centre line stays within 0.81 of the axis, inside even
        // the smallest radius of 0.95.
        float x = -0.8f + 1.6f * static_cast<float>(i++ % 61) / 60.0f;
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::SphereCast(Ray{{x, 0.1f, 0}, {0, 0, 1}}, 0.1f, hit));
    }
}
BENCHMARK(BM_SphereCastMesh2000);

static void BM_RebuildMesh2000(benchmark::State& state) {
    Blob blob;
    for (auto _ : state) {
        blob.collider->SetTriangles(blob.v, blob.idx, blob.uv);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RebuildMesh2000);

BENCHMARK_MAIN();
