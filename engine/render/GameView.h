// The game-view framebuffer: what the 3D renderer (order 100), the interface (200) and overlays
// (300) draw into each frame, multisampled when the GL context allows. After order 100 it is
// left bound with viewport 0,0,width,height, depth test, blending and culling off, no program.
// The present step (900) resolves it and blits it into the window at the view rectangle, the
// rest of the window in the surround colour (black unless the game sets its own); it is also
// what screenshots and tests read back. Exists while a Renderer is installed.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>

#include "engine/core/Platform.h"
#include "engine/render/Bitmap.h"

namespace engine {

class GameView {
public:
    GameView();
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // The game view of the installed renderer (nullptr when there is none).
    static GameView* Current();

    // Size in pixels (Screen::Width() x Screen::Height() as of the last Bind).
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // Samples per pixel of the drawing framebuffer (1 when multisampling is not there).
    int samples() const { return mSamples; }
    // The colour around the view where the window's shape differs from it.
    glm::vec4 surroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Makes the framebuffer match the game-view size and binds it for drawing, viewport
    // 0,0,width,height. False without GL.
    bool Bind();
    // The framebuffer drawn into (multisampled) and its single-sample resolved copy.
    unsigned fbo() const { return mFbo; }
    unsigned resolvedFbo() const { return mResolveFbo; }
    // The resolved colour texture (valid after Resolve).
    unsigned resolvedTexture() const { return mResolveTex; }

    // Resolves the drawn frame into the single-sample copy.
    void Resolve();
    // Resolves and blits the frame into the default framebuffer at `view`, the surround colour elsewhere.
    void Present(const ViewRect& view, glm::ivec2 drawableSize);
    // The current frame as RGBA8 (bottom row first); empty without GL.
    Bitmap ReadPixels();
    // Writes the current frame as a PNG (top row first, as the player sees it). False on failure.
    bool CapturePng(const std::filesystem::path& file);

private:
    void Release();
    bool Ensure(int w, int h);
    int mWidth = 0, mHeight = 0, mSamples = 1, mWanted = 0;
    unsigned mFbo = 0, mColorRb = 0, mDepthRb = 0;
    unsigned mResolveFbo = 0, mResolveTex = 0;
    uint64_t mContext = 0;
};

}  // namespace engine
