// The page's entry point: takes the game's options from the page address (?autoplay=1&seed=3),
// boots the game on the browser backend and hands its frames to the browser's animation loop.
// The saved folder (/save, IndexedDB) is mounted and read by the page before this runs; after a
// frame that wrote a file there, the folder is copied back to IndexedDB. After every frame the
// page learns the frame number, the game time, whether the game is paused and how long the
// frame's work took (window.nailsalon, see web/index.html), so a test can wait on the game
// itself and a player's tools can read the frame time.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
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
    {"language", true},  {"ads", true},       {"fluid", true}, {"frame-time", true}, {"quality", true},
};

// With ?frame-time=S the game advances S seconds per animation frame, whatever the browser's
// clock says (as a headless desktop run does): a test then plays the same game on a loaded
// machine as on a quiet one, only slower. Everything else is the browser backend's.
class SteadyClockPlatform final : public engine::Platform {
public:
    SteadyClockPlatform(std::unique_ptr<engine::Platform> inner, double step) : mInner(std::move(inner)), mStep(step) {}
    void Poll(engine::PlatformEvents& out) override {
        mInner->Poll(out);
        mNow += mStep;
    }
    void Present() override { mInner->Present(); }
    bool HasGraphics() const override { return mInner->HasGraphics(); }
    glm::ivec2 DrawableSize() const override { return mInner->DrawableSize(); }
    engine::ViewRect View() const override { return mInner->View(); }
    double Seconds() const override { return mNow; }
    bool Headless() const override { return false; }
    std::vector<std::string> PreferredLanguages() const override { return mInner->PreferredLanguages(); }
    int GlVersion() const override { return mInner->GlVersion(); }
    int MultisampleLimit() const override { return mInner->MultisampleLimit(); }
    engine::OfferedAs OfferFile(const std::filesystem::path& file, const std::string& name, const std::string& type) override {
        return mInner->OfferFile(file, name, type);
    }
    bool OpenAddress(const std::string& address) override { return mInner->OpenAddress(address); }

private:
    std::unique_ptr<engine::Platform> mInner;
    double mStep;
    double mNow = 0.0;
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

// The run ended (the player chose to leave): the page saves what is left and leaves or says so.
EM_JS(void, ReportEnded, (), {
    if (Module.nailsalonEnded) Module.nailsalonEnded();
});

// A located rectangle in canvas pixels (from the top left) for the page, in CSS pixels; a
// negative size reports nothing found.
EM_JS(void, ReportLocated, (double x, double y, double w, double h, double canvasW, double canvasH), {
    var c = Module.canvas;
    var sx = c.clientWidth / canvasW;
    var sy = c.clientHeight / canvasH;
    Module.nailsalonLocated = w < 0 ? null : {x: x * sx, y: y * sy, width: w * sx, height: h * sy};
});

// The state after a frame, for the page (window.nailsalon).
EM_JS(void, ReportFrame, (double frame, double gameSeconds, int paused, double workMs, int ended), {
    if (Module.nailsalonReport) Module.nailsalonReport(frame, gameSeconds, paused, workMs, ended);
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
    double start = emscripten_get_now();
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
        ReportEnded();
    }
    ReportFrame(static_cast<double>(gRuntime->frame()), gRuntime->time(), gRuntime->paused() ? 1 : 0,
                emscripten_get_now() - start, more ? 0 : 1);
}

}  // namespace

// Called by the page when it is hidden or closed: writes pending preferences and hands the
// saved folder to IndexedDB at once.
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_flush() {
    if (!gRuntime) return;
    gRuntime->prefs().FlushIfDirty();
    CheckSaved();
}

// Called by the page when another tab takes the game over: writes pending preferences, hands the
// folder to IndexedDB and stops the frame loop for good (the page then says where the game went).
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_stop() {
    if (!gRuntime) return;
    gRuntime->prefs().FlushIfDirty();
    CheckSaved();
    emscripten_cancel_main_loop();
}

// Where the shown interface object named by `path` is on the page, in CSS pixels from the
// canvas's top left, as Module.nailsalonLocated = {x, y, width, height} (null when nothing shown
// matches). `path` is the object's name, or the last names of its path ("interior/btn_buy"). The
// page's tests touch what a player would see, wherever the screen lays it out.
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_locate(const char* path) {
    const engine::RectTransform* found = nullptr;
    const std::string wanted = path ? path : "";
    if (gRuntime && !wanted.empty())
        for (engine::RectTransform* rect : gRuntime->scene().FindObjectsOfType<engine::RectTransform>(false)) {
            std::string full;
            for (const engine::Transform* t = &rect->transform(); t; t = t->parent())
                full = t->gameObject().name + (full.empty() ? "" : "/" + full);
            if (full == wanted || (full.size() > wanted.size() && full.compare(full.size() - wanted.size(), wanted.size(), wanted) == 0 &&
                                   full[full.size() - wanted.size() - 1] == '/')) {
                found = rect;
                break;
            }
        }
    if (!found) {
        ReportLocated(0, 0, -1, -1, 1, 1);
        return;
    }
    const engine::UiRect r = found->screenRect();  // game-view pixels from the bottom left
    const engine::ViewRect v = gRuntime->platform().View();
    const glm::ivec2 drawable = gRuntime->platform().DrawableSize();
    // To canvas pixels from the top left, then to CSS pixels.
    const double left = v.x + r.x, top = v.y + (v.height - (r.y + r.height));
    ReportLocated(left, top, static_cast<double>(r.width), static_cast<double>(r.height),
                  static_cast<double>(std::max(drawable.x, 1)), static_cast<double>(std::max(drawable.y, 1)));
}

int main() {
    const std::vector<std::string> args = ArgsFromQuery();
    engine::CommandLine cl = engine::ParseCommandLine(args);
    bool steadyClock = std::find(args.begin(), args.end(), "--frame-time") != args.end();
    if (!cl.error.empty()) {
        std::fprintf(stderr, "nailsalon: %s; the page starts with no options\n", cl.error.c_str());
        cl = engine::ParseCommandLine({});
        steadyClock = false;
    }
    cl.config.headless = false;
    engine::Log::SetEnabled(cl.config.log);
    // The folder as IndexedDB gave it: anything the start-up changes there (a broken file moved
    // aside, a first record) differs from this and is handed back at the next check.
    gSavedStamp = SavedStamp(cl.config.dataDir);
    auto platform = engine::CreatePlatform(cl.config);
    if (!platform) {
        std::fprintf(stderr, "nailsalon: this browser cannot show the game (no WebGL 2)\n");
        EM_ASM({ if (Module.nailsalonFailed) Module.nailsalonFailed(); });
        return 1;
    }
    if (steadyClock) platform = std::make_unique<SteadyClockPlatform>(std::move(platform), cl.config.frameTime);
    gRuntime = std::make_unique<engine::Runtime>(cl.config, std::move(platform));
    game::Boot(*gRuntime);
    if (!gRuntime->config().firstScene.empty()) gRuntime->LoadSceneNow(gRuntime->config().firstScene);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
