// The sanding and filing steps' own per-step work: the trigger contacts of the machine head over
// a worn cover in one fixed step, and one filing step's blend-shape update of the filing nail.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/NailAssets.h"
#include "game/phases/SandingHandler.h"
#include "game/phases/SandingScene.h"
#include "game/progress/Enums.h"
#include "../tests/support/CoreTestRuntime.h"

static void BM_SandingContactsPerFixedStep(benchmark::State& state) {
    auto rt = coretest::MakeRuntime();
    auto& stage = engine::CreateGameObject("Stage");
    SandingRoom room = BuildSandingRoom({.parent = &stage.transform()});
    room.sandingStep->SetActive(true);
    auto& physics = engine::PhysicsSystem::Install(*rt);
    engine::Transform& machine = *room.sandingHandler->tool;
    // Sweep the head back and forth over the nail, where every chip is near.
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        machine.SetLocalPosition({std::sin(t * 7.0f) * 2.5f, 0.8f, std::cos(t * 5.0f) * 3.0f});
        physics.Step(0.02f);
        // Put the knocked-off chips back so every step has the full cover to test against.
        if (room.sandingHandler->RemainingPieces().empty()) {
            room.sandingStep->SetActive(false);
            room.sandingStep->SetActive(true);
        }
    }
    state.counters["chips"] = room.sandingHandler->totalSandParticles;
}
BENCHMARK(BM_SandingContactsPerFixedStep);

static void BM_FilingBlendShapeUpdate(benchmark::State& state) {
    // The shipped filing nail of the shared hand.
    auto mesh = NailAssets::FilingNail(NailShape::Stiletto);
    engine::MeshRenderer renderer(mesh, nullptr);
    float w = 0.0f;
    for (auto _ : state) {
        w = w > 100.0f ? 0.0f : w + 0.9f;
        renderer.SetBlendShapeWeight(0, w);
        benchmark::DoNotOptimize(renderer.blendedVertices().data());
    }
    state.counters["vertices"] = mesh->vertexCount();
}
BENCHMARK(BM_FilingBlendShapeUpdate);

BENCHMARK_MAIN();
