// Opening the collection with 1,000 snapshots in the snapshot folder (and, for comparison, none): the whole game booted
// headless with drawing, a returning player in the hub, then the collection screen. Reports the
// time from the switch to the end of the first drawn frame of the screen, the frames until the
// visible thumbnails are in, and the resident memory before and after (also after scrolling to
// the end). Snapshots are 270 x 480 PNG files, the size of a half-resolution capture.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/ScrollRect.h"
#include "game/flow/GameFlow.h"
#include "game/hub/CollectionUi.h"
#include "game/hub/SnapshotGallery.h"
#include "game/scene/Boot.h"

namespace fs = std::filesystem;

namespace {
// Resident memory in MB (from /proc/self/statm).
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

fs::path PrepareDataDir(int snapshots) {
    const fs::path dir = fs::temp_directory_path() / ("nailsalon-bench-collection-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path snaps = SnapshotGallery::FolderIn(dir);
    fs::create_directories(snaps);
    engine::Bitmap picture;
    picture.width = 270;
    picture.height = 480;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* p = picture.rgba.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
            p[0] = static_cast<uint8_t>(200 + x % 55);
            p[1] = static_cast<uint8_t>(150 + y % 100);
            p[2] = static_cast<uint8_t>(180 + (x + y) % 70);
            p[3] = 255;
        }
    const fs::path first = snaps / "snap_0000.png";
    engine::SavePng(picture, first);
    if (snapshots == 0) fs::remove(first);
    for (int i = 1; i < snapshots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "snap_%04d.png", i);
        fs::copy_file(first, snaps / name);
    }
    std::ofstream(dir / "prefs.json") << R"({"progress":"{\"currentLevel\":12,\"currency\":100}"})";
    return dir;
}

void BM_OpenCollection(benchmark::State& state) {
    const fs::path dataDir = PrepareDataDir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::RunConfig cfg{.headless = true, .render = true};
        cfg.dataDir = dataDir;
        engine::Runtime rt(cfg, engine::CreatePlatform(cfg));
        game::Boot(rt);
        for (int i = 0; i < 600 && rt.activeScene() != "MainScene"; ++i) rt.Step();
        for (int i = 0; i < 30; ++i) rt.Step();
        GameFlow* flow = rt.scene().FindObjectOfType<GameFlow>(true);
        auto* ui = rt.scene().FindObjectOfType<CollectionUi>(true);
        if (!flow || !ui) {
            state.SkipWithError("the game did not reach the hub");
            return;
        }
        const double before = ResidentMb();
        const auto start = std::chrono::steady_clock::now();
        flow->_SwitchState(GameState::Collection);
        rt.Step();
        const double firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        int frames = 1;
        while (frames < 300 && ui->LoadedThumbnails() < std::min<int>(9, static_cast<int>(ui->SnapshotSlots().size()))) {
            rt.Step();
            ++frames;
        }
        const double visibleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        while (frames < 300 && !ui->SnapshotsComplete()) {
            rt.Step();
            ++frames;
        }
        const double allSlotsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double opened = ResidentMb();
        const auto steady = std::chrono::steady_clock::now();
        for (int i = 0; i < 30; ++i) rt.Step();
        const double frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steady).count() / 30.0;
        ui->snapsScroll->SetVerticalNormalizedPosition(0.0f);
        for (int i = 0; i < 120; ++i) rt.Step();
        const double scrolled = ResidentMb();
        // Back to the hub and in again: the listing is read again, thumbnails come from the cache.
        flow->_SwitchState(GameState::Hub);
        for (int i = 0; i < 10; ++i) rt.Step();
        const auto again = std::chrono::steady_clock::now();
        flow->_SwitchState(GameState::Collection);
        rt.Step();
        const double reopenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - again).count();

        state.SetIterationTime(firstFrameMs / 1000.0);
        state.counters["first_frame_ms"] = firstFrameMs;
        state.counters["reopen_first_frame_ms"] = reopenMs;
        state.counters["open_frame_ms"] = frameMs;
        state.counters["all_slots_ms"] = allSlotsMs;
        state.counters["thumbnails_in_ms"] = visibleMs;
        state.counters["frames_to_thumbnails"] = frames;
        state.counters["slots"] = static_cast<double>(ui->SnapshotSlots().size());
        state.counters["rss_before_mb"] = before;
        state.counters["rss_open_mb"] = opened;
        state.counters["rss_after_scroll_mb"] = scrolled;
        state.counters["thumbnails_held"] = ui->LoadedThumbnails();
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
// Snapshots in the folder: a thousand, and none (the screen itself). The first case in a process
// also pays for painting the screen's pictures and warming the driver; compare the reopen times.
BENCHMARK(BM_OpenCollection)->Arg(1000)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
