/*
 * Draws the game into an off-screen framebuffer, multisampled where possible, and copies it to a
 * single-sample texture for showing or reading back. Bind comes first: through Ensure it makes the
 * GL objects, or remakes them when the size or quality changes. Present and ReadPixels each call
 * Resolve before using the texture, so they get what has been drawn so far. Both leave mFbo bound
 * again afterwards. The object names belong to the context in mContext and mean nothing in another
 * one.
 */
#include "engine/render/GameView.h"

#include "engine/core/Runtime.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace engine {

GameView::GameView() = default;
GameView::~GameView() { Release(); }

GameView* GameView::Current() {
    Renderer* r = Renderer::Current();
    // The view belongs to the renderer, so the pointer must not outlive it.
    return r ? &r->gameView() : nullptr;
}

void GameView::Release() {
    // Names are deleted only while their context is alive; otherwise they are just forgotten,
    // since the same numbers could belong to other objects in a new context.
    if (gl::Alive(mContext)) {
        if (mFbo) glDeleteFramebuffers(1, &mFbo);
        if (mColorRb) glDeleteRenderbuffers(1, &mColorRb);
        if (mDepthRb) glDeleteRenderbuffers(1, &mDepthRb);
        if (mResolveFbo) glDeleteFramebuffers(1, &mResolveFbo);
        if (mResolveTex) glDeleteTextures(1, &mResolveTex);
    }
    // Zeroed names and sizes make a second Release harmless and force the next Ensure to rebuild.
    mFbo = mColorRb = mDepthRb = mResolveFbo = mResolveTex = 0;
    mContext = 0;
    mWidth = mHeight = 0;
}

bool GameView::Ensure(int w, int h) {
    uint64_t ctx = gl::Current();
    if (!ctx) return false;
    // Storage of zero size would leave the framebuffer incomplete.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // 4x multisampling, none at low quality or where the screen's pixels are small already.
    Runtime* rt = Runtime::Current();
    // Low quality gives 1, otherwise the platform's limit held to 1..4; with no runtime it is 4.
    const int wanted = rt && rt->config().quality == GraphicsQuality::Low ? 1
                       : rt                                                ? std::clamp(rt->platform().MultisampleLimit(), 1, 4)
                                                                           : 4;
    // Compares the samples asked for, not those obtained. If 4 were wanted and the driver gave 1,
    // a test against mSamples would rebuild everything on each call.
    if (gl::Alive(mContext) && mFbo && w == mWidth && h == mHeight && wanted == mWanted) return true;
    Release();
    mContext = ctx;
    mWidth = w;
    mHeight = h;
    mWanted = wanted;

    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Try the samples wanted first; fall back to a plain framebuffer if the driver refuses them.
    for (int samples : {std::min(wanted, static_cast<int>(maxSamples)), 1}) {
        // With 4 wanted and a driver maximum of 2, the loop tries 2 and then 1.
        if (samples < 1) continue;
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glGenRenderbuffers(1, &mColorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, mColorRb);
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorRb);
        glGenRenderbuffers(1, &mDepthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthRb);
        // Depth must have the same sample count as colour, or the framebuffer is incomplete.
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            mSamples = samples;
            break;
        }
        glDeleteFramebuffers(1, &mFbo);
        glDeleteRenderbuffers(1, &mColorRb);
        glDeleteRenderbuffers(1, &mDepthRb);
        // A refused attempt is deleted before the next one makes new names; a zero mFbo after the
        // loop means that every attempt failed.
        mFbo = mColorRb = mDepthRb = 0;
    }
    if (!mFbo) {
        Log::Write("GameView: no framebuffer can be made for " + std::to_string(w) + "x" + std::to_string(h));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Also clears the stored size and context, so the next call tries again instead of taking
        // the early return.
        Release();
        return false;
    }
    glGenTextures(1, &mResolveTex);
    glBindTexture(GL_TEXTURE_2D, mResolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &mResolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mResolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mResolveTex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Write("GameView: the resolve framebuffer is incomplete");
    // Start from a defined picture.
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool GameView::Bind() {
    // Checked on each Bind, so a changed screen size takes effect here, and the old picture is
    // lost with the old buffers.
    if (!Ensure(Screen::Width(), Screen::Height())) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, mWidth, mHeight);
    return true;
}

void GameView::Resolve() {
    if (!gl::Alive(mContext) || !mFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFbo);
    // GL does not scale while resolving multisampled colour, so both rectangles match; fitting to
    // the window is left to the second blit in Present.
    glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

void GameView::Present(const ViewRect& view, glm::ivec2 drawable) {
    if (!gl::Alive(mContext) || !mFbo) return;
    Resolve();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor left on by earlier drawing would clip both the clear and the blit to the window.
    glDisable(GL_SCISSOR_TEST);
    // This viewport stays set on return, so call Bind before drawing into the game view again.
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(surroundColor.r, surroundColor.g, surroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFbo);
    // The view rectangle is measured from the top of the drawable; GL counts from the bottom.
    int y0 = drawable.y - view.y - view.height;
    // For a drawable 1000 high and a view at y 100, 600 high, y0 is 300. Nearest copies pixels
    // exactly when the sizes match; linear smooths a scaled picture.
    GLenum filter = (view.width == mWidth && view.height == mHeight) ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, mWidth, mHeight, view.x, y0, view.x + view.width, y0 + view.height, GL_COLOR_BUFFER_BIT,
                      filter);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

Bitmap GameView::ReadPixels() {
    Bitmap img;
    if (!gl::Alive(mContext) || !mFbo) return img;
    Resolve();
    img.width = mWidth;
    img.height = mHeight;
    // The cast comes first so that the whole product is computed in size_t, not int.
    img.rgba.resize(static_cast<size_t>(mWidth) * mHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first, which is the order Bitmap holds, so no flip is needed.
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // Puts back GL's default of 4 for other code that reads pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    return img;
}

bool GameView::CapturePng(const std::filesystem::path& file) {
    Bitmap img = ReadPixels();
    // The picture is empty when Ensure has not yet made a framebuffer, or its context is gone.
    if (img.empty()) {
        Log::Write("GameView: nothing drawn yet; " + file.string() + " not written");
        return false;
    }
    // The player sees an opaque picture whatever the interface left in the alpha channel.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    // Only the copy in memory was made opaque; the framebuffer keeps its alpha.
    return SavePng(img, file);
}

}  // namespace engine
