// How long the game's sounds take to synthesise, one benchmark per clip (they are made once
// per process at start-up), and how long one analytics event takes to reach memory and the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Core.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/SoundBank.h"

namespace {

void BM_Synthesize(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        auto clip = SoundBank::Synthesize(name);
        benchmark::DoNotOptimize(clip->samples.data());
    }
    state.SetLabel(name);
}

void BM_AnalyticsEvent(benchmark::State& state) {
    auto file = std::filesystem::temp_directory_path() / ("nailsalon-bench-analytics-" + std::to_string(::getpid()) + ".jsonl");
    AnalyticsSink::Instance().UseFile(file);
    AnalyticsParams params{{"lastMissionID", 41}, {"awardType", "coins"}, {"awardName", "coins"},
                           {"location", "doubleCoins"}, {"adReady", 1}};
    for (auto _ : state) AnalyticsSink::Instance().Record("rvImpression", params);
    engine::Singletons::DestroyAll();
    std::filesystem::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : SoundBank::Names())
        benchmark::RegisterBenchmark((std::string("Synthesize/") + name).c_str(), BM_Synthesize, name)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AnalyticsEvent", BM_AnalyticsEvent)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
