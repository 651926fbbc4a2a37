/*
 * Turns CPU pixels, drawing callbacks or GL callbacks into textures, and textures into sprites
 * with a region, borders and a scale. CPU pixels end up premultiplied with the bottom row first,
 * whichever factory made them. Deferred pictures pass through FromSource and cost nothing until
 * pixels() runs the stored source; ReleasePixels drops that copy so the next pixels() call runs it
 * again. SetPixels replaces the picture and raises the version. The sprite's UV methods turn its
 * pixel region into texture coordinates, flipping v for textures stored top row first.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Scales colour by alpha in place; adding 127 before the division rounds to nearest. Colour 200 at
// alpha 128 gives (25600 + 127) / 255 = 100, and alpha 255 leaves colours unchanged.
void Premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * a + 127) / 255);
    }
}
}  // namespace

std::shared_ptr<SpriteTexture> SpriteTexture::FromPixels(int width, int height, const uint8_t* rgba,
                                                         const SpriteOptions& options) {
    auto t = std::make_shared<SpriteTexture>();
    t->mOptions = options;
    t->SetPixels(width, height, rgba);
    return t;
}

std::shared_ptr<SpriteTexture> SpriteTexture::FromPremultipliedPixels(int width, int height, std::vector<uint8_t> rgba,
                                                                      const SpriteOptions& options) {
    // Widening to size_t first keeps the byte count from overflowing int. A wrong size falls back
    // to the blank 1 x 1 picture, so the caller still gets a texture and not nullptr.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return FromPixels(0, 0, nullptr, options);
    auto t = std::make_shared<SpriteTexture>();
    t->mOptions = options;
    // Not passed through Premultiply: a second pass would darken translucent pixels, for example
    // 100 at alpha 128 would drop to 50.
    t->mPixels = std::move(rgba);
    t->mWidth = width;
    t->mHeight = height;
    t->mPremultiplied = true;
    t->mOriginBottom = true;
    ++t->mVersion;
    return t;
}

void SpriteTexture::SetPixels(int width, int height, const uint8_t* rgba) {
    // Were the source kept, the next pixels() call would run it and overwrite what is set here,
    // and ReleasePixels could discard these pixels.
    mSource = nullptr;  // these pixels are the picture now
    mMade = false;
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Write("SpriteTexture: empty pixels (" + std::to_string(width) + " x " + std::to_string(height) +
                   "); the sprite draws as a blank 1 x 1 picture");
        width = height = 1;
        mPixels.assign(4, 0);
    } else {
        mPixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        Premultiply(mPixels);
    }
    mWidth = width;
    mHeight = height;
    mPremultiplied = true;
    mOriginBottom = true;
    ++mVersion;
}

std::shared_ptr<SpriteTexture> SpriteTexture::Deferred(int width, int height, std::function<Bitmap()> draw,
                                                       const SpriteOptions& options) {
    // Clamped before the lambda captures them, so the size it checks against is the one FromSource
    // stores.
    width = std::max(1, width);
    height = std::max(1, height);
    return FromSource(width, height, [width, height, draw = std::move(draw)] {
        const Bitmap image = draw();
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // The dimensions must match exactly, but a longer buffer is accepted and its surplus cut
        // off below, because pixels() insists on the exact byte count.
        if (image.width != width || image.height != height || image.rgba.size() < bytes) {
            Log::Write("SpriteTexture: a deferred picture came out " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " instead of " + std::to_string(width) + " x " +
                       std::to_string(height) + "; it draws as blank");
            return std::vector<uint8_t>(bytes, 0);
        }
        std::vector<uint8_t> px(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
        Premultiply(px);
        return px;
    }, options);
}

// Stores the size up front, so width() and height() answer without making the picture.
std::shared_ptr<SpriteTexture> SpriteTexture::FromSource(int width, int height, std::function<std::vector<uint8_t>()> make,
                                                         const SpriteOptions& options) {
    auto t = std::make_shared<SpriteTexture>();
    t->mOptions = options;
    t->mWidth = std::max(1, width);
    t->mHeight = std::max(1, height);
    t->mSource = std::move(make);
    t->mPremultiplied = true;
    t->mOriginBottom = true;
    return t;
}

const std::vector<uint8_t>& SpriteTexture::pixels() const {
    if (mSource && !mMade) {
        // Set before the source runs, so a pixels() call made from inside it returns the current
        // buffer instead of recursing.
        mMade = true;
        mPixels = mSource();
        const size_t bytes = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4;
        if (mPixels.size() != bytes) {
            Log::Write("SpriteTexture: a picture came out with " + std::to_string(mPixels.size()) + " bytes instead of " +
                       std::to_string(bytes) + "; it draws as blank");
            mPixels.assign(bytes, 0);
        }
    }
    return mPixels;
}

// Swapping with an empty vector gives the memory back, which clear() would not. References
// obtained from pixels() see an empty buffer afterwards. The version stays the same, since the
// picture has not changed.
void SpriteTexture::ReleasePixels() const {
    if (!mSource || !mMade) return;
    std::vector<uint8_t>().swap(mPixels);
    mMade = false;
}

std::shared_ptr<SpriteTexture> SpriteTexture::FromGl(std::function<unsigned()> glId, std::function<glm::ivec2()> size,
                                                     bool originBottom, bool premultiplied) {
    auto t = std::make_shared<SpriteTexture>();
    t->mGlId = std::move(glId);
    t->mSize = std::move(size);
    t->mOriginBottom = originBottom;
    t->mPremultiplied = premultiplied;
    return t;
}

// An external texture's size is asked for on every call, so a resize shows up in pixelSize() and
// the UVs at once.
int SpriteTexture::width() const { return mSize ? mSize().x : mWidth; }
int SpriteTexture::height() const { return mSize ? mSize().y : mHeight; }

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, const uint8_t* rgba, const SpriteOptions& options) {
    auto s = std::make_shared<Sprite>();
    s->texture = SpriteTexture::FromPixels(width, height, rgba, options);
    s->border = options.border;
    // nativeSize() divides by this, so zero or negative values become 1.
    s->pixelsPerUnit = options.pixelsPerUnit > 0.0f ? options.pixelsPerUnit : 1.0f;
    return s;
}

// Unlike FromPixels, which yields a blank sprite for bad input, this returns nullptr, so callers
// must check the result.
std::shared_ptr<Sprite> Sprite::FromBitmap(const Bitmap& image, const SpriteOptions& options) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Write("Sprite: empty picture; no sprite made");
        return nullptr;
    }
    return FromPixels(image.width, image.height, image.rgba.data(), options);
}

std::shared_ptr<Sprite> Sprite::Deferred(int width, int height, std::function<Bitmap()> draw, const SpriteOptions& options) {
    auto s = std::make_shared<Sprite>();
    s->texture = SpriteTexture::Deferred(width, height, std::move(draw), options);
    s->border = options.border;
    s->pixelsPerUnit = options.pixelsPerUnit > 0.0f ? options.pixelsPerUnit : 1.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromGl(std::function<unsigned()> glId, std::function<glm::ivec2()> size,
                                       bool originBottom, const SpriteOptions& options) {
    auto s = std::make_shared<Sprite>();
    // The last argument marks the texture's colours as straight alpha, unlike those of CPU
    // textures.
    s->texture = SpriteTexture::FromGl(std::move(glId), std::move(size), originBottom, false);
    s->border = options.border;
    s->pixelsPerUnit = options.pixelsPerUnit > 0.0f ? options.pixelsPerUnit : 1.0f;
    return s;
}

// The texture is shared, not copied, and the rectangle is not clamped to it: a region reaching
// past the edge gives coordinates outside 0..1.
std::shared_ptr<Sprite> Sprite::Region(std::shared_ptr<SpriteTexture> texture, UiRect pixelRect, glm::vec4 border,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->pixelRect = pixelRect;
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    return s;
}

glm::vec2 Sprite::pixelSize() const {
    // A set region answers by itself, even without a texture; both sides must be positive for it
    // to count.
    if (pixelRect.width > 0.0f && pixelRect.height > 0.0f) return pixelRect.size();
    if (!texture) return glm::vec2(0.0f);
    return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

namespace {
// The region in pixels (the whole texture when unset) and the texture's size.
UiRect RegionOf(const Sprite& s, float& tw, float& th) {
    // Callers check for a null texture first. The minimum of 1 keeps the UV divisions valid when
    // an external texture reports a zero size.
    tw = static_cast<float>(std::max(1, s.texture->width()));
    th = static_cast<float>(std::max(1, s.texture->height()));
    return (s.pixelRect.width > 0.0f && s.pixelRect.height > 0.0f) ? s.pixelRect : UiRect{0, 0, tw, th};
}
}  // namespace

glm::vec2 Sprite::uvLowerLeft() const {
    if (!texture) return {0.0f, 0.0f};
    float tw, th;
    UiRect r = RegionOf(*this, tw, th);
    // Rows are bottom first; a texture stored top row first is read upside down.
    float v = r.y / th;
    // For a region at y 16, 32 high, in a texture 128 high, v runs from 0.125 to 0.375. Stored top
    // row first, it runs from 0.875 down to 0.625, so the lower-left v is then the larger one.
    return {r.x / tw, texture->originBottom() ? v : 1.0f - v};
}

glm::vec2 Sprite::uvUpperRight() const {
    // Together with the (0, 0) of uvLowerLeft(), this spans the full range when there is no
    // texture.
    if (!texture) return {1.0f, 1.0f};
    float tw, th;
    UiRect r = RegionOf(*this, tw, th);
    float v = (r.y + r.height) / th;
    return {(r.x + r.width) / tw, texture->originBottom() ? v : 1.0f - v};
}

}  // namespace engine
