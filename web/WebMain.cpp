// The page's entry point: takes the game's options from the page address (?autoplay=1&seed=3),
// boots the game on the browser backend and hands its frames to the browser's animation loop.
// The saved folder (/save, IndexedDB) is mounted and read by the page before this runs; after a
// frame that wrote a file there, the folder is copied back to IndexedDB.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Platform.h"
#include "game/scene/Boot.h"

namespace {

std::unique_ptr<engine::Runtime> gRuntime;
std::uintmax_t gSavedStamp = 0;
int gFramesSinceCheck = 0;

// The options the page address may set, and whether each takes a value. Anything else in the
// address is ignored (and named in the console), so a link can never reach a file or a tool option.
struct QueryOption {
    const char* key;
    bool takesValue;
};
constexpr QueryOption kQueryOptions[] = {
    {"autoplay", false}, {"log", false},      {"seed", true}, {"levels", true},
    {"language", true},  {"ads", true},       {"fluid", true},
};

// The page address's query ("autoplay=1&seed=3"), already split by the page into key=value lines.
EM_JS(char*, PageQuery, (), {
    var params = new URLSearchParams(window.location.search);
    var lines = [];
    params.forEach(function(value, key) { lines.push(key + "=" + value); });
    var text = lines.join("\n");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, SyncSaved, (), {
    if (Module.nailsalonSync) Module.nailsalonSync();
});

std::vector<std::string> ArgsFromQuery() {
    std::vector<std::string> args;
    char* raw = PageQuery();
    std::string text = raw ? raw : "";
    std::free(raw);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        const QueryOption* option = nullptr;
        for (const auto& o : kQueryOptions)
            if (key == o.key) option = &o;
        if (!option) {
            std::fprintf(stderr, "nailsalon: the page option \"%s\" is not known and is ignored\n", key.c_str());
            continue;
        }
        if (option->takesValue) {
            args.push_back("--" + key);
            args.push_back(value);
        } else if (value.empty() || value == "1" || value == "true") {
            args.push_back("--" + key);
        }
    }
    return args;
}

// A cheap fingerprint of the saved folder: changes whenever a file there is written.
std::uintmax_t SavedStamp(const std::filesystem::path& dir) {
    std::error_code ec;
    std::uintmax_t stamp = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        auto size = it->file_size(e2);
        auto time = it->last_write_time(e2).time_since_epoch().count();
        stamp = stamp * 1000003u + std::hash<std::string>{}(it->path().filename().string()) + size +
                static_cast<std::uintmax_t>(time);
    }
    return stamp;
}

void CheckSaved() {
    std::uintmax_t stamp = SavedStamp(gRuntime->config().dataDir);
    if (stamp != gSavedStamp) {
        gSavedStamp = stamp;
        SyncSaved();
    }
}

void Frame() {
    if (!gRuntime) return;
    bool more = gRuntime->Step();
    if (++gFramesSinceCheck >= 15) {
        gFramesSinceCheck = 0;
        CheckSaved();
    }
    if (!more) {
        emscripten_cancel_main_loop();
        gRuntime->prefs().FlushIfDirty();
        CheckSaved();
        std::printf("nailsalon: the run ended\n");
    }
}

}  // namespace

// Called by the page when it is hidden or closed: writes pending preferences and hands the
// saved folder to IndexedDB at once.
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_flush() {
    if (!gRuntime) return;
    gRuntime->prefs().FlushIfDirty();
    CheckSaved();
}

int main() {
    engine::CommandLine cl = engine::ParseCommandLine(ArgsFromQuery());
    if (!cl.error.empty()) {
        std::fprintf(stderr, "nailsalon: %s; the page starts with no options\n", cl.error.c_str());
        cl = engine::ParseCommandLine({});
    }
    cl.config.headless = false;
    engine::Log::SetEnabled(cl.config.log);
    auto platform = engine::CreatePlatform(cl.config);
    if (!platform) {
        std::fprintf(stderr, "nailsalon: this browser cannot show the game (no WebGL 2)\n");
        EM_ASM({ if (Module.nailsalonFailed) Module.nailsalonFailed(); });
        return 1;
    }
    gRuntime = std::make_unique<engine::Runtime>(cl.config, std::move(platform));
    game::Boot(*gRuntime);
    if (!gRuntime->config().firstScene.empty()) gRuntime->LoadSceneNow(gRuntime->config().firstScene);
    gSavedStamp = SavedStamp(gRuntime->config().dataDir);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
