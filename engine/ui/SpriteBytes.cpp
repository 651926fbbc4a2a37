#include "engine/ui/SpriteBytes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/StartupCache.h"

namespace engine {

namespace {
constexpr uint32_t kFormat = 1;
constexpr uint32_t kMaxSide = 8192;

void PutU32(std::vector<uint8_t>& out, uint32_t v) { bytes::PutUint(out, v, 4); }
void PutF(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

struct Reader : bytes::Reader {
    // A float, which must be finite.
    float F() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        if (!std::isfinite(f)) ok = false;
        return f;
    }
};

std::vector<uint8_t> ToBytes(const Sprite& s) {
    const SpriteTexture* t = s.texture.get();
    if (!t || t->external() || !t->premultiplied() || !t->originBottom() || t->pixels().empty()) return {};
    const SpriteOptions& o = t->options();
    std::vector<uint8_t> out;
    PutU32(out, kFormat);
    PutU32(out, static_cast<uint32_t>(t->width()));
    PutU32(out, static_cast<uint32_t>(t->height()));
    for (int k = 0; k < 4; ++k) PutF(out, o.border[k]);
    PutF(out, o.pixelsPerUnit);
    PutU32(out, (o.smooth ? 1u : 0u) | (o.mipmaps ? 2u : 0u) | (o.repeat ? 4u : 0u));
    for (float f : {s.pixelRect.x, s.pixelRect.y, s.pixelRect.width, s.pixelRect.height}) PutF(out, f);
    for (int k = 0; k < 4; ++k) PutF(out, s.border[k]);
    PutF(out, s.pixelsPerUnit);
    out.insert(out.end(), t->pixels().begin(), t->pixels().end());
    return out;
}

std::shared_ptr<Sprite> FromBytes(std::vector<uint8_t> bytes) {
    Reader r{{bytes}};
    if (r.U32() != kFormat) return nullptr;
    const uint32_t w = r.U32(), h = r.U32();
    SpriteOptions o;
    for (int k = 0; k < 4; ++k) o.border[k] = r.F();
    o.pixelsPerUnit = r.F();
    const uint32_t flags = r.U32();
    o.smooth = flags & 1u;
    o.mipmaps = flags & 2u;
    o.repeat = flags & 4u;
    auto s = std::make_shared<Sprite>();
    s->pixelRect.x = r.F();
    s->pixelRect.y = r.F();
    s->pixelRect.width = r.F();
    s->pixelRect.height = r.F();
    for (int k = 0; k < 4; ++k) s->border[k] = r.F();
    s->pixelsPerUnit = r.F();
    if (!r.ok || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || flags > 7u || !(s->pixelsPerUnit > 0.0f)) return nullptr;
    const size_t size = static_cast<size_t>(w) * h * 4;
    if (bytes.size() - r.at != size) return nullptr;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.at));  // the picture, in place
    s->texture = SpriteTexture::FromPremultipliedPixels(static_cast<int>(w), static_cast<int>(h), std::move(bytes), o);
    return s;
}
}  // namespace

std::shared_ptr<Sprite> CachedSprite(std::string_view key, const std::function<std::shared_ptr<Sprite>()>& make) {
    const std::string name = "sprite-" + std::string(key);
    if (auto bytes = StartupCache::Load(name))
        if (auto sprite = FromBytes(std::move(*bytes))) return sprite;
    auto sprite = make();
    if (sprite && !StartupCache::Folder().empty()) {
        const auto bytes = ToBytes(*sprite);
        if (!bytes.empty()) StartupCache::Store(name, bytes);
    }
    return sprite;
}

}  // namespace engine
