// Pictures for images: a Sprite is a region of a texture with optional 9-slice borders. The
// texture is either RGBA pixels kept on the CPU (uploaded by the interface renderer on first
// draw, so sprites can be made before, or without, a GL context) or a GL texture made elsewhere
// (the renderer's Texture2D or RenderTexture), asked for its id at draw time. As everywhere in
// the engine, pixel rows are stored bottom row first and pixel rectangles count from the lower left.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// How a sprite's texture is sampled and stored.
struct SpriteOptions {
    glm::vec4 border{0.0f};      // 9-slice borders in pixels: left, bottom, right, top
    float pixelsPerUnit = 1.0f;  // texture pixels per canvas unit (for native size and borders)
    bool smooth = true;          // bilinear filtering (false: nearest)
    bool mipmaps = false;        // mipmapped minification (for pictures drawn much smaller)
    bool repeat = false;         // wrap instead of clamping at the edges
};

// A texture the interface can draw from. Shared by all sprites cut from it.
class SpriteTexture : public std::enable_shared_from_this<SpriteTexture> {
public:
    // RGBA8 pixels, bottom row first, straight alpha (premultiplied on the way in).
    static std::shared_ptr<SpriteTexture> FromPixels(int width, int height, const uint8_t* rgba,
                                                     const SpriteOptions& options = {});
    // Pixels drawn only when first asked for (first draw, or pixels()): for pictures that cost
    // time to make and may never be shown. `draw` gives the picture (bottom row first, straight
    // alpha) and must give `width` x `height` pixels. It runs at the first ask, and again only
    // when the pixels are asked for after their CPU copy was released.
    static std::shared_ptr<SpriteTexture> Deferred(int width, int height, std::function<Bitmap()> draw,
                                                   const SpriteOptions& options = {});
    // Pixels made by `make` when asked for, as Deferred, but `make` gives them premultiplied
    // already (width * height * 4 bytes, bottom row first; anything else draws as blank).
    static std::shared_ptr<SpriteTexture> FromSource(int width, int height, std::function<std::vector<uint8_t>()> make,
                                                     const SpriteOptions& options = {});
    // RGBA8 pixels that are premultiplied already (as pixels() gives them), taken as they are.
    static std::shared_ptr<SpriteTexture> FromPremultipliedPixels(int width, int height, std::vector<uint8_t> rgba,
                                                                  const SpriteOptions& options = {});
    // A GL texture owned elsewhere; `glId` and `size` are asked at draw time. `originBottom` is true
    // when its first row is the bottom one (the engine's textures and render textures).
    static std::shared_ptr<SpriteTexture> FromGl(std::function<unsigned()> glId, std::function<glm::ivec2()> size,
                                                 bool originBottom = true, bool premultiplied = false);

    int width() const;
    int height() const;
    bool external() const { return static_cast<bool>(mGlId); }
    // Pixels for upload (premultiplied RGBA8, bottom row first); empty for GL textures. A deferred
    // picture is drawn here on the first call (and again after ReleasePixels).
    const std::vector<uint8_t>& pixels() const;
    // True when the pixels can be made again (a deferred picture), so their CPU copy need not stay.
    bool remakeable() const { return static_cast<bool>(mSource); }
    // Frees the CPU copy of a remakeable picture (the interface renderer does so once it has
    // uploaded it); pixels() makes it again if asked. Other pictures keep theirs.
    void ReleasePixels() const;
    const SpriteOptions& options() const { return mOptions; }
    // The GL texture for external textures (0 when it has none now).
    unsigned externalId() const { return mGlId ? mGlId() : 0u; }
    bool originBottom() const { return mOriginBottom; }
    bool premultiplied() const { return mPremultiplied; }
    // Bumped when the pixels change, so the renderer uploads them again.
    uint64_t version() const { return mVersion; }
    // Replaces the pixels (same rules as FromPixels); the size may change.
    void SetPixels(int width, int height, const uint8_t* rgba);

private:
    int mWidth = 0, mHeight = 0;
    mutable std::vector<uint8_t> mPixels;
    std::function<std::vector<uint8_t>()> mSource;  // makes the premultiplied pixels of a deferred picture
    mutable bool mMade = false;                     // mPixels holds the source's pixels
    SpriteOptions mOptions;
    std::function<unsigned()> mGlId;
    std::function<glm::ivec2()> mSize;
    bool mOriginBottom = false;
    bool mPremultiplied = true;
    uint64_t mVersion = 1;
};

class Sprite {
public:
    // A sprite covering a whole new texture made of RGBA8 pixels (bottom row first, straight alpha).
    static std::shared_ptr<Sprite> FromPixels(int width, int height, const uint8_t* rgba,
                                              const SpriteOptions& options = {});
    // A sprite of a CPU picture (nullptr when the picture is empty).
    static std::shared_ptr<Sprite> FromBitmap(const Bitmap& image, const SpriteOptions& options = {});
    // A sprite of a picture drawn on first use (see SpriteTexture::Deferred).
    static std::shared_ptr<Sprite> Deferred(int width, int height, std::function<Bitmap()> draw,
                                            const SpriteOptions& options = {});
    // A sprite showing a GL texture owned elsewhere.
    static std::shared_ptr<Sprite> FromGl(std::function<unsigned()> glId, std::function<glm::ivec2()> size,
                                          bool originBottom = true, const SpriteOptions& options = {});
    // A sprite showing any texture object with glId(), width() and height() (the renderer's
    // Texture2D or RenderTexture); the sprite keeps the texture alive.
    template <class T>
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<T> texture, bool originBottom = true,
                                               const SpriteOptions& options = {}) {
        if (!texture) return nullptr;
        return FromGl([texture] { return static_cast<unsigned>(texture->glId()); },
                      [texture] { return glm::ivec2(texture->width(), texture->height()); }, originBottom, options);
    }
    // A region of an existing texture, in pixels from its lower-left corner.
    static std::shared_ptr<Sprite> Region(std::shared_ptr<SpriteTexture> texture, UiRect pixelRect,
                                          glm::vec4 border = glm::vec4(0.0f), float pixelsPerUnit = 1.0f);

    std::shared_ptr<SpriteTexture> texture;
    // The region in pixels from the texture's lower-left corner; zero size means the whole texture.
    UiRect pixelRect;
    // 9-slice borders in pixels: left, bottom, right, top.
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 1.0f;

    // Size of the region in pixels.
    glm::vec2 pixelSize() const;
    // Size in canvas units (pixels / pixelsPerUnit).
    glm::vec2 nativeSize() const { return pixelSize() / pixelsPerUnit; }
    // Texture coordinates of the region's lower-left and upper-right corners as drawn.
    glm::vec2 uvLowerLeft() const;
    glm::vec2 uvUpperRight() const;
    bool hasBorder() const { return border != glm::vec4(0.0f); }
};

}  // namespace engine
