/*
 * Keeps pictures in CPU memory with a GL copy made on demand, and manages off-screen render
 * targets and their readback. Texture2D edits only touch its pixel array and set dirty flags;
 * Upload, reached through glId or Apply, sends the changes to GL. RenderTexture has no CPU copy:
 * its accessors go through Create, which builds the texture, framebuffer and optional depth buffer
 * at first use. Both remember the context their GL names came from and make new ones when it is
 * gone, so ids should be fetched again for each use and not stored. The free functions at the end
 * build and upload mip chains for a texture the caller has bound.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace {

GLint GlWrap(WrapMode w) {
    switch (w) {
        case WrapMode::Repeat: return GL_REPEAT;
        case WrapMode::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_CLAMP_TO_EDGE;
    }
}

// Sets the state of the texture currently bound to GL_TEXTURE_2D. hasMips must tell the truth: a
// mipmap filter on a texture without its mip levels makes it incomplete, and it then does not
// sample properly. Without mips, Trilinear therefore falls back to plain linear.
void ApplySampling(const TextureOptions& o, bool hasMips) {
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    if (o.filter == FilterMode::Point) {
        minF = hasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magF = GL_NEAREST;
    } else if (hasMips) {
        minF = o.filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlWrap(o.wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlWrap(o.wrap));
}

// The three values glTexImage2D needs together; format and type must be a pair GL allows for the
// internal format.
struct FormatInfo {
    GLenum internal, format, type;
    int channels;
};

FormatInfo Info(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 4};
        case RenderTextureFormat::RGBA32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 4};
        case RenderTextureFormat::RG16F: return {GL_RG16F, GL_RG, GL_HALF_FLOAT, 2};
        case RenderTextureFormat::RG32F: return {GL_RG32F, GL_RG, GL_FLOAT, 2};
        case RenderTextureFormat::R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT, 1};
        case RenderTextureFormat::R32F: return {GL_R32F, GL_RED, GL_FLOAT, 1};
        default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texture2D

Texture2D::Texture2D(int width, int height, TextureOptions options)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mOptions(options),
      mPixels(static_cast<size_t>(mWidth) * mHeight * 4, 0) {}

// The name is deleted only while its own context lives, since a later context may use the same
// number for another texture.
Texture2D::~Texture2D() {
    if (mId && gl::Alive(mContext)) glDeleteTextures(1, &mId);
}

// Refuses sizes outside 1 to 16384 instead of clamping them. A null rgba is allowed and leaves the
// picture transparent black.
std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height, const uint8_t* rgba, TextureOptions options) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Write("Texture2D: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(width, height, options);
    if (rgba) t->SetPixels(rgba);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromBitmap(const Bitmap& image, TextureOptions options) {
    // The buffer length is checked as well as the size, because SetPixels copies width * height *
    // 4 bytes without knowing how long the source is.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Write("Texture2D: empty picture");
        return nullptr;
    }
    return FromPixels(image.width, image.height, image.rgba.data(), options);
}

std::shared_ptr<Texture2D> Texture2D::Solid(glm::vec4 color) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes
    // 255.5, which is cut to 255.
    glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    uint8_t px[4] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                     static_cast<uint8_t>(c.a)};
    return FromPixels(1, 1, px, {.filter = FilterMode::Point});
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& file, TextureOptions options) {
    Bitmap img = engine::LoadPng(file);
    if (img.empty()) return nullptr;
    return FromBitmap(img, options);
}

// One texture shared by all callers, so changing its pixels or options changes it for everyone. It
// outlives a GL context; glId uploads it again in the next one.
std::shared_ptr<Texture2D> Texture2D::White() {
    static std::shared_ptr<Texture2D> white = Solid(glm::vec4(1.0f));
    return white;
}

void Texture2D::SetOptions(TextureOptions options) {
    mOptions = options;
    mOptionsDirty = true;
    // Mip levels are generated only along with a pixel upload, so switching them on needs the
    // pixels sent again.
    if (options.mipmaps) mDirty = true;
}

// Reads width * height * 4 bytes from rgba, tightly packed, at the texture's current size.
void Texture2D::SetPixels(const uint8_t* rgba) {
    if (!rgba) return;
    std::memcpy(mPixels.data(), rgba, mPixels.size());
    mDirty = true;
}

// Copies the part of the rectangle that lies inside the texture, row by row. The source is always
// w pixels wide, even when clipped. With x = -2 and w = 5 on a wide texture, x0 is 0 and x1 is 3,
// so each row copies 3 pixels starting at source column 2.
void Texture2D::SetPixels(int x, int y, int w, int h, const uint8_t* rgba) {
    if (!rgba || w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= mHeight) continue;
        int x0 = std::max(x, 0), x1 = std::min(x + w, mWidth);
        if (x1 <= x0) continue;
        std::memcpy(&mPixels[(static_cast<size_t>(ty) * mWidth + x0) * 4],
                    &rgba[(static_cast<size_t>(row) * w + (x0 - x)) * 4], static_cast<size_t>(x1 - x0) * 4);
    }
    mDirty = true;
}

void Texture2D::SetPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    mDirty = true;
}

// Coordinates outside the picture read the nearest edge pixel, whereas SetPixel ignores them.
glm::u8vec4 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, mWidth - 1);
    y = std::clamp(y, 0, mHeight - 1);
    const uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Bitmap Texture2D::ToBitmap() const { return Bitmap{mWidth, mHeight, mPixels}; }

// Drops the contents: the new picture is transparent black. The GL name goes too, so ids fetched
// earlier are no longer valid, and the next Upload makes a new one.
void Texture2D::Resize(int width, int height) {
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
    mPixels.assign(static_cast<size_t>(mWidth) * mHeight * 4, 0);
    if (mId && gl::Alive(mContext)) glDeleteTextures(1, &mId);
    mId = 0;
    mDirty = true;
}

// Uploads now if a context is current; otherwise the dirty flag keeps the work for a later glId
// call.
void Texture2D::Apply() {
    mDirty = true;
    if (gl::Current()) Upload();
}

// Brings the GL copy up to date and leaves the texture bound on the active unit. Without a current
// context it returns with the flags still set, so no change is lost.
void Texture2D::Upload() {
    uint64_t ctx = gl::Current();
    if (!ctx) return;
    if (!mId || !gl::Alive(mContext)) {
        glGenTextures(1, &mId);
        mContext = ctx;
        // A new GL texture has neither pixels nor sampling state, so both must be sent whatever
        // the flags said before.
        mDirty = mOptionsDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, mId);
    if (mDirty) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Has to follow glTexImage2D, as the smaller levels are computed from level 0.
        if (mOptions.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        mDirty = false;
        // Sampling is applied again after each pixel upload, so the filter matches whether mips
        // exist.
        mOptionsDirty = true;
    }
    if (mOptionsDirty) {
        ApplySampling(mOptions, mOptions.mipmaps);
        mOptionsDirty = false;
    }
}

// Uploads pending changes first, which may rebind GL_TEXTURE_2D on the active unit. Returns 0 when
// there is no live GL copy.
unsigned Texture2D::glId() {
    if (mDirty || mOptionsDirty || !gl::Alive(mContext)) Upload();
    return gl::Alive(mContext) ? mId : 0;
}

// ---------------------------------------------------------------------------------------------
// RenderTexture

RenderTexture::RenderTexture(RenderTextureDesc desc) : mDesc(desc) {
    mDesc.width = std::clamp(mDesc.width, 1, 16384);
    mDesc.height = std::clamp(mDesc.height, 1, 16384);
}

RenderTexture::~RenderTexture() { Release(); }

std::shared_ptr<RenderTexture> RenderTexture::Create(RenderTextureDesc desc) { return std::make_shared<RenderTexture>(desc); }

bool RenderTexture::IsCreated() const { return mTex != 0 && gl::Alive(mContext); }

// Returns to the state before Create, including the failure mark, so the next use tries again. If
// the context is gone the names are just forgotten.
void RenderTexture::Release() {
    if (gl::Alive(mContext)) {
        if (mFbo) glDeleteFramebuffers(1, &mFbo);
        if (mTex) glDeleteTextures(1, &mTex);
        if (mDepth) glDeleteRenderbuffers(1, &mDepth);
    }
    mFbo = mTex = mDepth = 0;
    mContext = 0;
    mFailed = false;
}

void RenderTexture::Resize(int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    // An unchanged size keeps the GL objects and their contents. Any real change drops both, and
    // the next use creates the target at the new size.
    if (width == mDesc.width && height == mDesc.height) return;
    Release();
    mDesc.width = width;
    mDesc.height = height;
}

unsigned RenderTexture::glInternalFormat() const { return Info(mDesc.format).internal; }

// Builds the GL objects unless they exist in a live context. Returns false without a context or
// when this size already failed in a living one.
bool RenderTexture::Create() {
    if (IsCreated()) return true;
    uint64_t ctx = gl::Current();
    if (!ctx) return false;
    // Keeps a target that cannot work from being rebuilt and logged on every use. A new context,
    // Resize to another size or Release lets it try again.
    if (mFailed && gl::Alive(mContext)) return false;
    Release();
    mContext = ctx;
    FormatInfo f = Info(mDesc.format);
    GLint prevFbo = 0;
    // Creation can happen in the middle of drawing to another target, so the draw framebuffer is
    // noted here and bound again below.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevFbo);

    glGenTextures(1, &mTex);
    glBindTexture(GL_TEXTURE_2D, mTex);
    if (mDesc.randomWrite && gl::HasCompute()) {
        // This storage is immutable and has the one level that BindImage addresses.
        glTexStorage2D(GL_TEXTURE_2D, 1, f.internal, mDesc.width, mDesc.height);
    } else {
        if (mDesc.randomWrite) Log::Write("RenderTexture: random write needs GL 4.3; made as a plain texture");
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), mDesc.width, mDesc.height, 0, f.format, f.type,
                     nullptr);
    }
    // GL's default minifying filter expects mipmaps, and only level 0 exists here, so sampling
    // must be set before the texture can be read.
    ApplySampling({.filter = mDesc.filter, .wrap = mDesc.wrap, .mipmaps = false}, false);

    glGenFramebuffers(1, &mFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTex, 0);
    if (mDesc.depth) {
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mDesc.width, mDesc.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // New storage has undefined contents; clearing gives the first reader transparent black.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | (mDesc.depth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Write("RenderTexture: framebuffer " + std::to_string(mDesc.width) + "x" + std::to_string(mDesc.height) +
                   " is incomplete (status " + std::to_string(status) + ")");
        Release();
        // Release has just reset the context and the failure mark, so both are set after it.
        // Create needs the pair to recognise an earlier failure.
        mContext = ctx;
        mFailed = true;
        return false;
    }
    return true;
}

unsigned RenderTexture::glId() { return Create() ? mTex : 0; }

unsigned RenderTexture::fbo() { return Create() ? mFbo : 0; }

// Leaves the framebuffer and a full-size viewport in place for drawing; the caller restores its
// own. On false, the previous binding stays.
bool RenderTexture::Bind() {
    if (!Create()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, mDesc.width, mDesc.height);
    return true;
}

void RenderTexture::Clear(glm::vec4 color) {
    GLint prev = 0;
    if (!Create()) return;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear obeys the depth mask, so with depth writes off the depth buffer would keep its old
    // values. The mask stays on afterwards.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (mDesc.depth ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
}

// Returns an empty Bitmap when the target cannot be created. Rows come in GL order, bottom row
// first.
Bitmap RenderTexture::ReadPixels() {
    Bitmap img;
    if (!Create()) return img;
    img.width = mDesc.width;
    img.height = mDesc.height;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (mDesc.format == RenderTextureFormat::RGBA8) {
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    } else {
        // Float targets: read as floats, clamp to 0..1 and round.
        std::vector<float> f(static_cast<size_t>(img.width) * img.height * 4);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_FLOAT, f.data());
        for (size_t i = 0; i < f.size(); ++i)
            img.rgba[i] = static_cast<uint8_t>(std::clamp(f[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
    return img;
}

// Gives unclamped values, four floats per pixel, so results outside 0..1 survive, unlike in
// ReadPixels.
std::vector<float> RenderTexture::ReadPixelsFloat() {
    std::vector<float> out;
    if (!Create()) return out;
    out.resize(static_cast<size_t>(mDesc.width) * mDesc.height * 4);
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, mDesc.width, mDesc.height, GL_RGBA, GL_FLOAT, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
    return out;
}

// Averages each 2 x 2 block into one pixel. An odd last column or row is left out: width 5 gives 2
// pixels from columns 0 to 3. A side of length 1 stays 1, and the clamped indices then read the
// same pixels twice. width and height must be at least 1.
std::vector<unsigned char> HalveRgba8(int width, int height, const unsigned char* rgba) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const unsigned char* a = rgba + (static_cast<size_t>(y0) * width + x0) * 4;
            const unsigned char* b = rgba + (static_cast<size_t>(y0) * width + x1) * 4;
            const unsigned char* c = rgba + (static_cast<size_t>(y1) * width + x0) * 4;
            const unsigned char* d = rgba + (static_cast<size_t>(y1) * width + x1) * 4;
            unsigned char* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45
            // / 4 gives 11, where plain division would give 10.
            for (int k = 0; k < 4; ++k) o[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

// Fills the texture bound to GL_TEXTURE_2D, which must be id, with the picture and, if asked, its
// whole mip chain. id may be replaced, so the caller has to keep the new value.
void UploadRgba8(unsigned& id, int width, int height, const unsigned char* rgba, bool mipmaps) {
    int levels = 1;
    // Counts levels down to 1 x 1 along the longer side: 300 x 200 halves through 150, 75, 37, 18,
    // 9, 4, 2 and 1, which makes 9.
    if (mipmaps)
        for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
    // Storage for every level at once where the driver has it: with levels specified one by one,
    // a software driver keeps them apart and copies them into one texture at first use.
#ifdef __EMSCRIPTEN__
    constexpr bool storage = true;  // WebGL 2 always has texture storage
#else
    // Asked at the first call, which needs a current context, and kept for the rest of the
    // process.
    static const bool storage = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (storage) {
        GLint immutable = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable) {  // its storage is fixed: a fresh texture for the new pixels
            glDeleteTextures(1, &id);
            glGenTextures(1, &id);
            // The new texture starts with GL's default sampling, so filters and wrap have to be
            // set after this function.
            glBindTexture(GL_TEXTURE_2D, id);
        }
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    std::vector<unsigned char> level;
    const unsigned char* above = rgba;
    int w = width, h = height;
    for (int n = 1; n < levels; ++n) {
        // From the second round on, above points into level. The halved picture is finished in a
        // new vector before the assignment replaces the old one, so the source stays readable long
        // enough.
        level = HalveRgba8(w, h, above);
        // The same halving as in HalveRgba8 and in GL's own level sizes; the three must agree for
        // the uploads to fit.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        if (storage) glTexSubImage2D(GL_TEXTURE_2D, n, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        else glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above = level.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace engine
