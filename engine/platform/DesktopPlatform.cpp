// The desktop backend: a resizable portrait window, vsync, mouse and touch merged into one
// pointer (the first finger down is the pointer), Escape as the back key, focus loss reported.
#include <SDL.h>
#include <epoxy/gl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlCommon.h"

namespace engine {

namespace {

// SIGINT and SIGTERM of a headless run: the handler only notes the signal; the next frame's poll
// turns it into a quit, so the run ends the way a closed window ends it (save written). A signal
// that nothing would act on, because the frame loop has not polled yet (start-up) or has not
// come back to poll since an earlier signal, ends the process at once as the signal's default
// does: a signal always ends the run, and before the first frame nothing is unsaved.
volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gLoopPolling = 0;
extern "C" void NoteQuitSignal(int signo) {
    if (!gLoopPolling || gQuitSignal) {
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(signo, &dfl, nullptr);
        raise(signo);  // delivered when this handler returns
        return;
    }
    gQuitSignal = signo;
}

// A write past the file-size limit (ulimit -f) is a write error like a full disk, reported by the
// call that made it, not a signal that ends the game.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void InstallQuitSignals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = NoteQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGINT, SIGTERM}) {
        // A signal the caller set to be ignored (a shell does so for SIGINT of background jobs)
        // stays ignored, as it would for any command.
        struct sigaction old;
        if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signo, &sa, nullptr);
    }
}

class DesktopPlatform final : public Platform {
public:
    // Opens the window; on failure returns false with one line saying why in `why`.
    bool Open(const RunConfig& config, std::string& why) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__)
        // Asked before SDL tries its drivers, which would print their own complaints first.
        if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
            why = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless";
            return false;
        }
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            why = std::string("no display to open a window on (") + SDL_GetError() + "); use --headless";
            return false;
        }
        // Without a display SDL may fall back to a driver that draws nowhere: a window nobody sees.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            why = std::string("no display to open a window on (only SDL's \"") + driver +
                  "\" video driver is available); use --headless, or set DISPLAY";
            return false;
        }
        mWindow = SDL_CreateWindow("Nail Salon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!mWindow) {
            why = std::string("cannot open a window (") + SDL_GetError() + "); use --headless";
            return false;
        }
        SDL_SetWindowMinimumSize(mWindow, 180, 320);
        mContext = sdl::CreateContext(mWindow, mGlVersion);
        if (!mContext) {
            why = "no OpenGL 3.3 context for the window; use --headless";
            return false;
        }
        if (SDL_GL_SetSwapInterval(1) != 0) Log::Write("Platform: no vsync; frames are paced at 60 per second");
        mVsync = SDL_GL_GetSwapInterval() != 0;
        return true;
    }

    ~DesktopPlatform() override {
        if (Process::Exiting()) return;  // the window and context go with the process
        if (mContext) SDL_GL_DeleteContext(mContext);
        if (mWindow) SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void Poll(PlatformEvents& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: out.quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focus = -1;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focus = +1;
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                        if (!e.key.repeat) out.back.push_back(true);
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) out.back.push_back(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mFinger < 0)
                        out.pointer.push_back({PointerEvent::Kind::Press, FromWindow(e.button.x, e.button.y)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mFinger < 0)
                        out.pointer.push_back({PointerEvent::Kind::Release, FromWindow(e.button.x, e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID && mFinger < 0)
                        out.pointer.push_back({PointerEvent::Kind::Move, FromWindow(e.motion.x, e.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                    if (mFinger < 0) {
                        mFinger = static_cast<int64_t>(e.tfinger.fingerId);
                        out.pointer.push_back({PointerEvent::Kind::Press, FromNormalized(e.tfinger.x, e.tfinger.y)});
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (static_cast<int64_t>(e.tfinger.fingerId) == mFinger)
                        out.pointer.push_back({PointerEvent::Kind::Move, FromNormalized(e.tfinger.x, e.tfinger.y)});
                    break;
                case SDL_FINGERUP:
                    if (static_cast<int64_t>(e.tfinger.fingerId) == mFinger) {
                        mFinger = -1;
                        out.pointer.push_back({PointerEvent::Kind::Release, FromNormalized(e.tfinger.x, e.tfinger.y)});
                    }
                    break;
                default: break;
            }
        }
    }

    void Present() override {
        SDL_GL_SwapWindow(mWindow);
        if (!mVsync) {
            // Without vsync, pace frames to about 60 per second.
            double target = mLastPresent + 1.0 / 60.0;
            double now = Seconds();
            if (now < target) SDL_Delay(static_cast<Uint32>((target - now) * 1000.0));
            mLastPresent = Seconds();
        }
    }

    bool HasGraphics() const override { return mContext != nullptr; }
    glm::ivec2 DrawableSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        return {w, h};
    }
    ViewRect View() const override {
        glm::ivec2 s = DrawableSize();
        return FitPortrait(s.x, s.y);
    }
    double Seconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool Headless() const override { return false; }
    std::vector<std::string> PreferredLanguages() const override { return sdl::PreferredLanguages(); }
    int GlVersion() const override { return mGlVersion; }
    // A web address in the desktop's browser; the game has no pages of its own beside it.
    bool OpenAddress(const std::string& address) override {
        if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
        return SDL_OpenURL(address.c_str()) == 0;
    }

private:
    // Window coordinates (points, top left) to game-view pixels (bottom left).
    glm::vec2 FromWindow(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(mWindow, &ww, &wh);
        return FromNormalized(ww > 0 ? static_cast<float>(x) / ww : 0.0f, wh > 0 ? static_cast<float>(y) / wh : 0.0f);
    }
    glm::vec2 FromNormalized(float nx, float ny) const {
        glm::ivec2 s = DrawableSize();
        ViewRect v = View();
        float px = nx * s.x - v.x;
        float py = ny * s.y - v.y;
        return {px, static_cast<float>(v.height) - py};
    }

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    int mGlVersion = 0;
    bool mVsync = false;
    double mLastPresent = 0.0;
    int64_t mFinger = -1;
};

// The headless backend: fixed frame time, no events but a quit request; when frames are drawn,
// an off-screen GL context from SDL's "offscreen" video driver (no display needed).
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(const RunConfig& config) : mWidth(config.width), mHeight(config.height) {
        // The run handles SIGINT and SIGTERM itself (SDL would turn them into events nobody polls).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (config.handleSignals) InstallQuitSignals();
        if (!config.render) return;
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("Platform: no off-screen video: ") + SDL_GetError() + "; nothing is drawn");
            return;
        }
        mVideo = true;
        mWindow = SDL_CreateWindow("Nail Salon (headless)", 0, 0, mWidth, mHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!mWindow) {
            Log::Error(std::string("Platform: no off-screen surface: ") + SDL_GetError() + "; nothing is drawn");
            return;
        }
        mContext = sdl::CreateContext(mWindow, mGlVersion);
    }
    ~HeadlessPlatform() override {
        if (Process::Exiting()) return;  // the context's driver threads go with the process
        if (mContext) SDL_GL_DeleteContext(mContext);
        if (mWindow) SDL_DestroyWindow(mWindow);
        if (mVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Nothing is shown; when start-up is timed, a drawn frame counts once the GL has finished it.
    void Present() override {
        if (mContext && mFinishOnPresent) glFinish();
    }
    void Poll(PlatformEvents& out) override {
        gLoopPolling = 1;
        if (int signo = gQuitSignal) {
            out.quit = true;
            out.quitSignal = signo;
        }
    }
    bool HasGraphics() const override { return mContext != nullptr; }
    glm::ivec2 DrawableSize() const override { return {mWidth, mHeight}; }
    ViewRect View() const override { return FitPortrait(mWidth, mHeight); }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
    std::vector<std::string> PreferredLanguages() const override {
        if (const char* lang = std::getenv("NAILSALON_LANGUAGE")) return {lang};
        return {"en"};
    }
    int GlVersion() const override { return mGlVersion; }

private:
    int mWidth, mHeight;
    bool mFinishOnPresent = std::getenv("NAILSALON_TIMING") != nullptr;
    bool mVideo = false;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    int mGlVersion = 0;
};

}  // namespace

std::unique_ptr<Platform> CreatePlatform(const RunConfig& config, std::string* why) {
    IgnoreFileSizeSignal();
    if (config.headless) return std::make_unique<HeadlessPlatform>(config);
    auto p = std::make_unique<DesktopPlatform>();
    std::string reason;
    if (!p->Open(config, reason)) {
        if (why) *why = reason;
        else Log::Error("Platform: " + reason);
        return nullptr;
    }
    return p;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nailsalon";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "nailsalon";
    return std::filesystem::current_path() / "nailsalon-data";
}

}  // namespace engine
