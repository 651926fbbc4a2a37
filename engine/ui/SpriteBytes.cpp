#include "engine/ui/SpriteBytes.h"

#include <cmath>
#include <cstring>
#include <optional>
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

// The fields of an entry and where its picture starts in it.
struct Entry {
    uint32_t w = 0, h = 0;
    SpriteOptions options;
    std::shared_ptr<Sprite> sprite;  // region, borders and scale; no texture yet
    size_t at = 0;
};

std::optional<Entry> Parse(const std::vector<uint8_t>& bytes) {
    Reader r{{bytes}};
    if (r.U32() != kFormat) return std::nullopt;
    Entry e;
    e.w = r.U32();
    e.h = r.U32();
    SpriteOptions& o = e.options;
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
    if (!r.ok || e.w == 0 || e.h == 0 || e.w > kMaxSide || e.h > kMaxSide || flags > 7u || !(s->pixelsPerUnit > 0.0f))
        return std::nullopt;
    if (bytes.size() - r.at != static_cast<size_t>(e.w) * e.h * 4) return std::nullopt;
    e.sprite = std::move(s);
    e.at = r.at;
    return e;
}

bool SameOptions(const SpriteOptions& a, const SpriteOptions& b) {
    return a.border == b.border && a.pixelsPerUnit == b.pixelsPerUnit && a.smooth == b.smooth && a.mipmaps == b.mipmaps &&
           a.repeat == b.repeat;
}

// The picture of the entry stored under `name` when it still holds one of that size and those
// options, else the picture make() draws (the entry gone or replaced since, e.g. by another build
// sharing the folder).
std::vector<uint8_t> Picture(const std::string& name, const Entry& want, const std::function<std::shared_ptr<Sprite>()>& make) {
    if (auto bytes = StartupCache::Load(name))
        if (auto e = Parse(*bytes))
            if (e->w == want.w && e->h == want.h && SameOptions(e->options, want.options)) {
                bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(e->at));  // the picture, in place
                return std::move(*bytes);
            }
    const auto sprite = make();
    const SpriteTexture* t = sprite ? sprite->texture.get() : nullptr;
    if (!t || t->external() || !t->premultiplied() || !t->originBottom() || t->width() != static_cast<int>(want.w) ||
        t->height() != static_cast<int>(want.h))
        return {};  // blank, with a log line
    return t->pixels();
}

// A sprite with the entry's fields whose picture is read from the cache only when it is first
// drawn, and again only if asked for after its upload: the pictures of screens not shown stay on
// disk, and a shown one has no CPU copy once the GL texture has it.
std::shared_ptr<Sprite> OnDemand(std::string name, Entry e, std::function<std::shared_ptr<Sprite>()> make) {
    const std::shared_ptr<Sprite> s = std::move(e.sprite);  // the picture's source keeps only the fields
    const SpriteOptions options = e.options;
    const int w = static_cast<int>(e.w), h = static_cast<int>(e.h);
    s->texture = SpriteTexture::FromSource(
        w, h, [name = std::move(name), want = std::move(e), make = std::move(make)] { return Picture(name, want, make); },
        options);
    return s;
}
}  // namespace

std::shared_ptr<Sprite> CachedSprite(std::string_view key, std::function<std::shared_ptr<Sprite>()> make) {
    std::string name = "sprite-" + std::string(key);
    if (auto bytes = StartupCache::Load(name))
        if (auto e = Parse(*bytes)) return OnDemand(std::move(name), std::move(*e), std::move(make));
    auto sprite = make();
    if (sprite && !StartupCache::Folder().empty()) {
        const auto bytes = ToBytes(*sprite);
        if (!bytes.empty() && StartupCache::Store(name, bytes))
            if (auto e = Parse(bytes)) return OnDemand(std::move(name), std::move(*e), std::move(make));
    }
    return sprite;
}

}  // namespace engine
