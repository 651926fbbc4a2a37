// Text layout of a full screen of interface labels (forty rows of a shop list with titles,
// prices and wrapped descriptions): laid out from scratch, taken from the cache, and the whole
// frame's triangles built from cached layouts.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Ui.h"

namespace {

// The members are initialised in the order they are declared: the runtime needs cfg, and the
// UiSystem is installed into that runtime, so the order must stay as it is. The pointers in labels
// are non-owning and refer to components added to the created objects.
struct Screen {
    engine::RunConfig cfg{.headless = true, .render = false};
    engine::Runtime rt{cfg, engine::CreatePlatform(cfg)};
    engine::UiSystem& ui = engine::UiSystem::Install(rt);
    std::vector<engine::Text*> labels;

    Screen() {
        engine::GameObject& go = engine::CreateGameObject("Canvas");
        go.AddComponent<engine::Canvas>();
        engine::RectTransform& root = engine::RectTransform::Of(go);
        auto& list = root.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        list.childControlWidth = list.childForceExpandWidth = true;
        const char* texts[] = {"Peach Powder", "120", "A soft pastel shade that glows under the salon lights",
                               "Level 12 of 15", "Unlocks on Day 4", "Glitter Stencil",
                               "Watch a video to get it for free!", "Claim"};
        // Text, size and boldness follow from i % 8, i % 3 and i % 4, which gives 24 combinations;
        // labels 24 to 39 repeat 0 to 15. Sizes are 36, 44 and 52.
        for (int i = 0; i < 40; ++i) {
            engine::RectTransform& r = engine::CreateUiObject("label" + std::to_string(i), &root.transform());
            r.sizeDelta = {1000, 48};
            auto& t = r.gameObject().AddComponent<engine::Text>();
            t.text = texts[i % 8];
            t.fontSize = 36 + static_cast<float>(i % 3) * 8;
            t.alignment = engine::TextAnchor::MiddleLeft;
            t.bold = i % 4 == 0;
            labels.push_back(&t);
        }
        // Done once in the constructor, so this pass stays outside the timed loops.
        engine::Ui::UpdateLayout();
    }
};

void BM_TextLayoutUncached(benchmark::State& state) {
    Screen s;
    if (!engine::Fonts::Available()) {
        state.SkipWithError("no fonts installed");
        return;
    }
    for (auto _ : state) {
        for (engine::Text* t : s.labels) {
            // This call is what separates the loop from the one in BM_TextLayoutCached; without it
            // both would time the same work.
            t->Invalidate();
            benchmark::DoNotOptimize(t->layout().glyphs.data());
        }
    }
    // Counts one item per label, so ten iterations report 400 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.labels.size()));
}
BENCHMARK(BM_TextLayoutUncached);

void BM_TextLayoutCached(benchmark::State& state) {
    Screen s;
    // An untimed first request for every layout, so the loop below times repeated requests.
    for (engine::Text* t : s.labels) t->layout();
    for (auto _ : state)
        for (engine::Text* t : s.labels) benchmark::DoNotOptimize(t->layout().glyphs.data());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.labels.size()));
}
BENCHMARK(BM_TextLayoutCached);

void BM_FrameTrianglesCachedText(benchmark::State& state) {
    Screen s;
    // The first build happens before timing starts and keeps one-off work out of the figure.
    s.ui.BuildMesh();
    for (auto _ : state) benchmark::DoNotOptimize(s.ui.BuildMesh().vertices().size());
}
BENCHMARK(BM_FrameTrianglesCachedText);

}  // namespace

BENCHMARK_MAIN();
