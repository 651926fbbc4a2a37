// Many tweens updating at once: the cost of one TweenSystem update per live tween, and of a
// sequence-heavy frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Anim.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"

using namespace engine;

// Each case fills the shared TweenSystem with tweens that loop forever, then times only Advance at
// a fixed 1/60 s step, so no tween runs out however many iterations there are. Items are counted
// as steps times n, which turns the result into a cost per tween or per sequence. DestroyAll
// closes each case while the scene or the value array that the tweens work on is still alive.
static void BM_TransformTweens(benchmark::State& state) {
    Scene scene;
    auto n = static_cast<int>(state.range(0));
    std::vector<GameObject*> objs;
    for (int i = 0; i < n; ++i) objs.push_back(&scene.CreateObject("o"));
    for (GameObject* g : objs)
        Tween::Move(g->transform(), {10, 5, 0}, 1.0f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) TweenSystem::Instance().Advance(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    Singletons::DestroyAll();
}
BENCHMARK(BM_TransformTweens)->Arg(100)->Arg(1000)->Arg(10000);

static void BM_ValueTweens(benchmark::State& state) {
    auto n = static_cast<int>(state.range(0));
    // Sized once and not grown afterwards: the getters and setters below keep raw pointers into
    // it, which a reallocation would leave dangling.
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Restart);
    }
    for (auto _ : state) TweenSystem::Instance().Advance(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    Singletons::DestroyAll();
}
BENCHMARK(BM_ValueTweens)->Arg(1000)->Arg(10000);

static void BM_Sequences(benchmark::State& state) {
    Scene scene;
    auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform& t = scene.CreateObject("o").transform();
        // One pass lasts 1.25 s, or 75 steps: the move until 0.5, the gap until 0.75, then scale
        // and rotation side by side until 1.25, where the callback sits.
        Sequence::Create()
            .Append(Tween::Move(t, {1, 0, 0}, 0.5f))
            .AppendInterval(0.25f)
            .Append(Tween::Scale(t, 2.0f, 0.5f))
            .Join(Tween::Rotate(t, {0, 90, 0}, 0.5f))
            .AppendCallback([] {})
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) TweenSystem::Instance().Advance(1.0f / 60.0f);
    // A sequence counts as one item, although it holds three tweens, an interval and a callback.
    state.SetItemsProcessed(state.iterations() * n);
    Singletons::DestroyAll();
}
BENCHMARK(BM_Sequences)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
