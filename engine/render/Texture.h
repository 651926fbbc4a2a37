// GPU textures: Texture2D (RGBA8 pixels kept on the CPU and uploaded by Apply) and RenderTexture
// (a colour target, optional depth, optional random write for compute, read back to the CPU).
// Both can be made without a GL context; GPU objects appear on first use while a run draws.
// Rows are bottom row first everywhere (texture coordinate v = 0 is the bottom row).
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat, Mirror };

// How a texture is sampled.
struct TextureOptions {
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    bool mipmaps = false;
};

// Anything a material can sample.
class Texture {
public:
    virtual ~Texture() = default;
    // The GL texture name (0 when there is no GL context or it could not be made).
    virtual unsigned glId() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// A picture in RGBA8 with a CPU copy. Change pixels, then Apply() to upload them.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureOptions options = {});
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // A texture from width * height RGBA8 pixels, bottom row first (nullptr when the size is bad).
    static std::shared_ptr<Texture2D> FromPixels(int width, int height, const uint8_t* rgba, TextureOptions options = {});
    // A texture from a CPU picture.
    static std::shared_ptr<Texture2D> FromBitmap(const Bitmap& image, TextureOptions options = {});
    // A 1x1 texture of one colour (0..1).
    static std::shared_ptr<Texture2D> Solid(glm::vec4 color);
    // A texture from a PNG file (nullptr and a log line when it cannot be read).
    static std::shared_ptr<Texture2D> LoadPng(const std::filesystem::path& file, TextureOptions options = {});
    // The shared 1x1 white texture (what an empty texture slot samples).
    static std::shared_ptr<Texture2D> White();

    int width() const override { return mWidth; }
    int height() const override { return mHeight; }
    const TextureOptions& options() const { return mOptions; }
    // Changes filtering, wrapping and mipmaps (applied at the next use).
    void SetOptions(TextureOptions options);

    // Replaces all pixels (width * height RGBA8, bottom row first). Call Apply() to upload.
    void SetPixels(const uint8_t* rgba);
    // Replaces a rectangle of pixels (w * h RGBA8); parts outside the texture are dropped.
    void SetPixels(int x, int y, int w, int h, const uint8_t* rgba);
    // One pixel, column x, row y from the bottom (ignored / clamped outside the texture).
    void SetPixel(int x, int y, glm::u8vec4 c);
    glm::u8vec4 GetPixel(int x, int y) const;
    // The CPU copy of the pixels.
    const std::vector<uint8_t>& GetPixels() const { return mPixels; }
    // The CPU copy as a picture.
    Bitmap ToBitmap() const;
    // Changes the size (pixels become transparent black).
    void Resize(int width, int height);
    // Uploads the CPU copy now when GL is there, else at first use.
    void Apply();

    // The GL texture, uploading pending pixels first (0 without GL).
    unsigned glId() override;

private:
    void Upload();
    int mWidth, mHeight;
    TextureOptions mOptions;
    std::vector<uint8_t> mPixels;
    unsigned mId = 0;
    uint64_t mContext = 0;
    bool mDirty = true;
    bool mOptionsDirty = true;
};

enum class RenderTextureFormat { RGBA8, RGBA16F, RGBA32F, RG16F, RG32F, R16F, R32F };

// How a render texture is made.
struct RenderTextureDesc {
    int width = 256, height = 256;
    RenderTextureFormat format = RenderTextureFormat::RGBA8;
    bool depth = false;        // a depth buffer for 3D drawing
    bool randomWrite = false;  // immutable storage so compute kernels can write it as an image
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
};

// A texture that can be drawn into (camera target, full-surface draws, compute) and sampled.
class RenderTexture : public Texture {
public:
    explicit RenderTexture(RenderTextureDesc desc);
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // A render texture of that description (GPU objects made on first use).
    static std::shared_ptr<RenderTexture> Create(RenderTextureDesc desc);

    int width() const override { return mDesc.width; }
    int height() const override { return mDesc.height; }
    const RenderTextureDesc& desc() const { return mDesc; }
    RenderTextureFormat format() const { return mDesc.format; }
    // Makes the GPU objects now; false without GL or when the framebuffer is incomplete.
    bool Create();
    bool IsCreated() const;
    // Frees the GPU objects (made again on next use).
    void Release();
    // Changes the size; contents are lost.
    void Resize(int width, int height);

    // The GL colour texture (0 without GL).
    unsigned glId() override;
    // The framebuffer object drawing into this texture (0 without GL).
    unsigned fbo();
    // The GL internal format (GL_RGBA8, GL_RGBA16F...), for image bindings in compute kernels.
    unsigned glInternalFormat() const;
    // Binds the framebuffer for drawing and sets the viewport to the whole texture.
    bool Bind();
    // Clears to a colour (and depth when there is a depth buffer).
    void Clear(glm::vec4 color);
    // Reads the pixels back as RGBA8, bottom row first (empty without GL).
    Bitmap ReadPixels();
    // Reads the pixels back as 4 floats per pixel, bottom row first (empty without GL).
    std::vector<float> ReadPixelsFloat();

private:
    RenderTextureDesc mDesc;
    unsigned mTex = 0, mFbo = 0, mDepth = 0;
    uint64_t mContext = 0;
    bool mFailed = false;
};

// Uploads RGBA8 pixels (rows bottom first) to the texture `id`, bound to GL_TEXTURE_2D, as level
// 0 and, with `mipmaps`, every smaller level down to 1 x 1, each the 2 x 2 average of the one
// above (an odd last row or column is averaged with itself). Made on the CPU rather than by
// glGenerateMipmap, which on a software driver compiles a GPU program at its first use, inside
// the first frame. With fixed-size storage (GL 4.2) a texture uploaded again gets a new `id`
// (bound in its place); set its sampling after the upload.
void UploadRgba8(unsigned& id, int width, int height, const unsigned char* rgba, bool mipmaps);
// The pixels of the next mip level of a `width` x `height` RGBA8 picture (the average above).
std::vector<unsigned char> HalveRgba8(int width, int height, const unsigned char* rgba);

}  // namespace engine
