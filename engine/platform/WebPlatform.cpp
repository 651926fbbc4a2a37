// The browser backend: a WebGL 2 context on the page's canvas through emscripten's HTML5
// interface. The canvas fills the page; the game view fills it inside the screen's safe area
// (clear of a notch or a rounded corner) as a desktop window is filled (FitPortrait). The
// canvas's backing store is bounded: at most two device pixels per CSS pixel and about
// 2.3 million pixels, so a 3x phone draws what a 2x one does; where the pixels are that small
// the game view is drawn without multisampling. The first finger down is the pointer (the mouse
// too, for desktop browsers); Escape and the browser's back gesture (routed here by the page, see
// web/index.html) are the back key; a hidden page, or one the page covers with a card (the
// turn-your-phone card), loses focus, which pauses the game.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

// Back presses from the page (its history entry was popped), taken by the next poll.
int gPendingBack = 0;
// True while the page covers the game with a card of its own.
bool gCovered = false;

// The backing store's bounds (see the top of the file).
constexpr double kMostPixelsPerCssPixel = 2.0;
constexpr double kMostBackingPixels = 2.3e6;
// From this many device pixels per CSS pixel up, edges are fine without multisampling.
constexpr double kSmallPixels = 1.75;

// The screen's safe-area insets in CSS pixels (top, right, bottom, left), measured by the page's
// #safe-area probe (padding: env(safe-area-inset-*)); zeros when there is none.
EM_JS(void, SafeAreaInsets, (double* out), {
    var probe = document.getElementById("safe-area");
    var style = probe ? getComputedStyle(probe) : null;
    ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"].forEach(function(side, i) {
        var v = style ? parseFloat(style[side]) : 0;
        HEAPF64[(out >> 3) + i] = isFinite(v) ? v : 0;
    });
});

// The page hands a file of the in-page file system to the player (window.nailsalonOfferFile):
// 1 downloaded, 2 offered to the share sheet, 0 not at all.
EM_JS(int, OfferFileToPage, (const char* path, const char* name, const char* type), {
    try {
        var how = window.nailsalonOfferFile ? window.nailsalonOfferFile(UTF8ToString(path), UTF8ToString(name), UTF8ToString(type)) : "";
        return how === "download" ? 1 : how === "share" ? 2 : 0;
    } catch (e) {
        console.warn("nailsalon: the file could not be handed over (" + e + ")");
        return 0;
    }
});

// The page opens one of its pages, or another address, in a new tab (window.nailsalonOpen).
EM_JS(int, OpenOnPage, (const char* address), {
    try {
        return window.nailsalonOpen && window.nailsalonOpen(UTF8ToString(address)) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The browser's languages, most preferred first, separated by commas.
EM_JS(char*, WebLanguages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || "en"];
    var text = list.join(",");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

class WebPlatform final : public Platform {
public:
    bool Open() {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = false;
        attrs.depth = true;
        attrs.stencil = true;
        attrs.antialias = false;
        attrs.premultipliedAlpha = false;
        attrs.preserveDrawingBuffer = false;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        Resize();
        mContext = emscripten_webgl_create_context(kCanvas, &attrs);
        if (mContext <= 0) {
            Log::Error("Platform: this browser gives no WebGL 2 context");
            mContext = 0;
            return false;
        }
        emscripten_webgl_make_context_current(mContext);
        Log::Write(std::string("Platform: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        emscripten_set_touchstart_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &WebPlatform::OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnKey);
        emscripten_set_visibilitychange_callback(this, true, &WebPlatform::OnVisibility);
        EmscriptenVisibilityChangeEvent visibility;
        if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) mHidden = visibility.hidden;
        return true;
    }

    ~WebPlatform() override {
        if (mContext) emscripten_webgl_destroy_context(mContext);
    }

    void Poll(PlatformEvents& out) override {
        Resize();
        out.pointer.insert(out.pointer.end(), mPointer.begin(), mPointer.end());
        mPointer.clear();
        out.back.insert(out.back.end(), mBack.begin(), mBack.end());
        mBack.clear();
        for (; gPendingBack > 0; --gPendingBack) {
            out.back.push_back(true);
            out.back.push_back(false);
        }
        // Focus follows what the player can see: the page shown and not covered by a card.
        const bool focused = !mHidden && !gCovered;
        if (focused != mFocused) {
            mFocused = focused;
            out.focus = focused ? +1 : -1;
        }
    }

    bool HasGraphics() const override { return mContext != 0; }
    glm::ivec2 DrawableSize() const override { return mSize; }
    ViewRect View() const override { return mView; }
    int MultisampleLimit() const override { return mRatio >= kSmallPixels ? 1 : 4; }
    OfferedAs OfferFile(const std::filesystem::path& file, const std::string& name, const std::string& type) override {
        switch (OfferFileToPage(file.c_str(), name.c_str(), type.c_str())) {
            case 1: return OfferedAs::Download;
            case 2: return OfferedAs::ShareSheet;
            default: return OfferedAs::NotOffered;
        }
    }
    bool OpenAddress(const std::string& address) override { return OpenOnPage(address.c_str()) != 0; }
    double Seconds() const override { return emscripten_get_now() / 1000.0; }
    bool Headless() const override { return false; }
    std::vector<std::string> PreferredLanguages() const override {
        std::vector<std::string> out;
        char* text = WebLanguages();
        std::string all = text ? text : "";
        std::free(text);
        size_t start = 0;
        while (start <= all.size()) {
            size_t comma = all.find(',', start);
            if (comma == std::string::npos) comma = all.size();
            if (comma > start) out.push_back(all.substr(start, comma - start));
            start = comma + 1;
        }
        return out;
    }
    // WebGL 2 is OpenGL ES 3.0: no compute shaders.
    int GlVersion() const override { return mContext ? 30 : 0; }

private:
    // Keeps the canvas's backing store at its shown size in device pixels, within the bounds
    // above, and the game view inside the safe area.
    void Resize() {
        double cssW = 0, cssH = 0;
        if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
        cssW = std::max(cssW, 1.0);
        cssH = std::max(cssH, 1.0);
        double device = emscripten_get_device_pixel_ratio();
        if (!(device > 0)) device = 1.0;
        mRatio = std::min({device, kMostPixelsPerCssPixel, std::sqrt(kMostBackingPixels / (cssW * cssH))});
        int w = std::max(1, static_cast<int>(std::lround(cssW * mRatio)));
        int h = std::max(1, static_cast<int>(std::lround(cssH * mRatio)));
        if (w != mSize.x || h != mSize.y) {
            emscripten_set_canvas_element_size(kCanvas, w, h);
            mSize = {w, h};
        }
        double inset[4] = {0, 0, 0, 0};  // top, right, bottom, left
        SafeAreaInsets(inset);
        auto px = [this](double css) { return std::max(0, static_cast<int>(std::lround(css * mRatio))); };
        const int top = px(inset[0]), right = px(inset[1]), bottom = px(inset[2]), left = px(inset[3]);
        ViewRect v = FitPortrait(std::max(1, w - left - right), std::max(1, h - top - bottom));
        v.x += left;
        v.y += top;
        mView = v;
    }

    // Canvas coordinates (CSS pixels, top left) to game-view pixels (bottom left).
    glm::vec2 FromCanvas(double x, double y) const {
        ViewRect v = View();
        float px = static_cast<float>(x * mRatio) - static_cast<float>(v.x);
        float py = static_cast<float>(y * mRatio) - static_cast<float>(v.y);
        return {px, static_cast<float>(v.height) - py};
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            glm::vec2 p = self->FromCanvas(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    if (self->mFinger < 0 && !self->mMouseDown) {
                        self->mFinger = t.identifier;
                        self->mPointer.push_back({PointerEvent::Kind::Press, p});
                    }
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    if (t.identifier == self->mFinger) self->mPointer.push_back({PointerEvent::Kind::Move, p});
                    break;
                default:  // end or cancel
                    if (t.identifier == self->mFinger) {
                        self->mFinger = -1;
                        self->mPointer.push_back({PointerEvent::Kind::Release, p});
                    }
                    break;
            }
        }
        return true;  // no scrolling, zooming or emulated mouse events
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        if (self->mFinger >= 0) return false;
        // Window-wide events carry page coordinates; measure them from the canvas.
        double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
        if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
            x = static_cast<double>(e->clientX) - CanvasLeft();
            y = static_cast<double>(e->clientY) - CanvasTop();
        }
        glm::vec2 p = self->FromCanvas(x, y);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0) return false;
                self->mMouseDown = true;
                self->mPointer.push_back({PointerEvent::Kind::Press, p});
                return true;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0 || !self->mMouseDown) return false;
                self->mMouseDown = false;
                self->mPointer.push_back({PointerEvent::Kind::Release, p});
                return true;
            default:
                self->mPointer.push_back({PointerEvent::Kind::Move, p});
                return false;
        }
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        if (std::string_view(e->key) != "Escape") return false;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (!e->repeat) self->mBack.push_back(true);
        } else {
            self->mBack.push_back(false);
        }
        return true;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebPlatform*>(user)->mHidden = e->hidden;
        return false;
    }

    static double CanvasLeft() { return EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; }); }
    static double CanvasTop() { return EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; }); }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE mContext = 0;
    glm::ivec2 mSize{0, 0};  // the canvas backing store; set by the first Resize
    ViewRect mView;
    double mRatio = 1.0;  // backing-store pixels per CSS pixel
    std::vector<PointerEvent> mPointer;
    std::vector<bool> mBack;
    bool mHidden = false, mFocused = true;
    long mFinger = -1;
    bool mMouseDown = false;
};

// Headless on the page (tools only): no canvas, fixed frame time.
class WebHeadlessPlatform final : public Platform {
public:
    explicit WebHeadlessPlatform(const RunConfig& config) : mWidth(config.width), mHeight(config.height) {}
    void Poll(PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {mWidth, mHeight}; }
    ViewRect View() const override { return FitPortrait(mWidth, mHeight); }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }

private:
    int mWidth, mHeight;
};

}  // namespace

std::unique_ptr<Platform> CreatePlatform(const RunConfig& config, std::string* why) {
    if (config.headless) return std::make_unique<WebHeadlessPlatform>(config);
    auto p = std::make_unique<WebPlatform>();
    if (!p->Open()) {
        if (why) *why = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    return p;
}

// The page mounts its saved folder (IndexedDB) here before the game starts.
std::filesystem::path DefaultDataDir() { return "/save"; }

}  // namespace engine

// Called by the page when the browser's back gesture popped the game's history entry.
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_back() { ++engine::gPendingBack; }
// Called by the page when it puts a card of its own over the game (1) or takes it away (0).
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_cover(int covered) { engine::gCovered = covered != 0; }

#endif  // __EMSCRIPTEN__
