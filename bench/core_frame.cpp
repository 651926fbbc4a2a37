// Frame cost of the engine's core: an empty-ish scene of a few hundred objects stepped headless
// with nothing drawn, and the cost of the preference store's whole-file atomic write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Core.h"

namespace {

// Steps a Runtime on a platform with no input, no graphics and a clock that always reads zero, so
// the frame figures hold the engine's own work and nothing from a window or driver. The first
// store case drives a PrefStore directly, without a Runtime; the second goes through PlayerPrefs
// and lets Step do the writing. Both keep their files in a temporary folder named after the
// process id, so parallel runs do not collide, and remove it at the end.
class NullPlatform final : public engine::Platform {
public:
    void Poll(engine::PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    engine::ViewRect View() const override { return {}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
};

struct Spinner : engine::Component {
    void Update() override { transform().Rotate({0, 1, 0}, 30.0f * engine::Time::DeltaTime()); }
};

void BM_FrameWithObjects(benchmark::State& state) {
    engine::RunConfig cfg{.headless = true, .render = false};
    engine::Runtime rt(cfg, std::make_unique<NullPlatform>());
    for (int i = 0; i < state.range(0); ++i) {
        auto& go = rt.scene().CreateObject("obj" + std::to_string(i));
        // Even indices get the component, so 300 objects make 150 Update calls a frame; the case
        // with 0 objects gives the bare cost of a step.
        if (i % 2 == 0) go.AddComponent<Spinner>();
    }
    for (auto _ : state) rt.Step();
    state.SetLabel(std::to_string(state.range(0)) + " objects, half with an Update");
}
BENCHMARK(BM_FrameWithObjects)->Arg(0)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PrefsWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("nailsalon-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::PrefStore store(dir / "prefs.json");
    std::string record(static_cast<size_t>(state.range(0)), 'x');
    int i = 0;
    for (auto _ : state) {
        // The growing suffix makes each value differ from the one before, so no iteration stores
        // text that is already there and leaves the flush with nothing to do.
        store.SetString("progress", record + std::to_string(i++));
        store.FlushIfDirty();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Many keys changed in one frame still make one write.
void BM_PrefsManyKeysOneFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("nailsalon-bench2-" + std::to_string(::getpid()));
    // Pointing dataDir at the temporary folder keeps the bench's keys out of the default
    // preferences.
    engine::RunConfig cfg{.headless = true, .render = false, .dataDir = dir};
    engine::Runtime rt(cfg, std::make_unique<NullPlatform>());
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k) engine::PlayerPrefs::SetInt("key" + std::to_string(k), k);
        // Read after the 50 sets and before Step, so the difference counts only writes made inside
        // the step. Each iteration overwrites the counter, and the report shows the last one.
        int before = rt.prefs().WriteCount();
        rt.Step();
        state.counters["writes_per_frame"] = rt.prefs().WriteCount() - before;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsManyKeysOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
