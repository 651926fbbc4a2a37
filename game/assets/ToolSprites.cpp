// Painting runs per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/ToolSprites.h"

#include <array>
#include <map>
#include <string>

#include "engine/ui/SpriteBytes.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/assets/SdfPainter.h"

namespace ToolSprites {

namespace {
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

// Draws the icons for nail files, stickers and nail drills from distance-field shapes and shares
// the finished sprites. RegisterAll only binds resource paths to factories; loading a path runs
// its factory, which calls Icon. Icon picks the family's painter and passes it to Memo, whose
// process-wide map must miss before a painter can run. The painters get nothing but an index and
// derive colours, shape and small details from it, so equal indices give equal pictures.
constexpr vec4 kWhite{1.0f};

// Soft pastel pairs (light, deep), one per tool of a family.
const std::array<std::array<const char*, 2>, 9> kColours{{
    {"#ffc2dc", "#ff5f9e"}, {"#d8c8ff", "#8f6ff0"}, {"#bff0e2", "#3fbf9c"}, {"#ffe1b8", "#ff9a4a"}, {"#c6e6ff", "#4aa3f0"},
    {"#fff0a8", "#f0b820"}, {"#ffd0c8", "#f06a5a"}, {"#e6d2c0", "#b07a58"}, {"#f0c8ff", "#c04ae0"},
}};

// A pill-shaped highlight: the corner radius equals the half width, which rounds the ends fully.
// It stays upright while the tools are turned, so clipping to `body` keeps it from spilling over
// the outline.
void Gloss(Canvas& c, const art::Sdf& body, vec2 at, vec2 half) {
    c.FillClipped(sdf::RoundBox(at, half, half.x), body, Paint::Solid(art::WithAlpha(kWhite, 0.45f)), {}, 3);
}

std::shared_ptr<engine::Sprite> PaintFiler(int index) {
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    // The index must not be negative, since % keeps the sign and would step outside the table.
    // Index 9 gets the colours of index 0 again, but with zigzag dots instead of a straight row.
    const vec4 light = Hex(kColours[index % 9][0]), deep = Hex(kColours[index % 9][1]);
    art::Sdf file = sdf::Rotated(sdf::RoundBox(m, {30, 104}, 30), m, 40);
    c.Shadow(file, {0, 8}, 10, art::WithAlpha(art::Darker(deep, 0.4f), 0.35f));
    c.Fill(file, Paint::Linear(light, deep, m + vec2(-60, -80), m + vec2(60, 80)));
    // The grit: a lighter band with dots, its pattern differing per file.
    art::Sdf band = sdf::Rotated(sdf::RoundBox(m + vec2(0, -14), {20, 70}, 20), m, 40);
    c.Fill(band, Paint::Solid(art::WithAlpha(kWhite, 0.55f)));
    // The dots divide a 130 px run: index 0 has 5 dots 26 px apart, at y -70, -44, -18, 8 and 34.
    // They are placed as if the file were upright, then turned by the file's own angle and pivot,
    // without which they would leave the band.
    for (int i = 0; i < 5 + index % 3; ++i) {
        const float y = -70.0f + static_cast<float>(i) * (130.0f / static_cast<float>(5 + index % 3));
        const vec2 p = m + vec2(index % 2 == 0 ? 0.0f : (i % 2 ? 6.0f : -6.0f), y);
        c.Fill(sdf::Rotated(sdf::Circle(p, 4.5f), m, 40), Paint::Solid(art::WithAlpha(deep, 0.55f)));
    }
    c.Stroke(file, 4, Paint::Solid(art::Darker(deep, 0.15f)));
    Gloss(c, file, m + vec2(-40, -40), {7, 40});
    return c.ToSprite();
}

// Returns the bare outline; PaintSticker grows it by 12 px on a canvas that reaches 128 px from
// `m`, so a shape may extend at most 116 px along an axis or its rim is cut off. The diamond
// reaches 96 + 8 = 104.
art::Sdf StickerShape(int index, vec2 m) {
    switch (index % 9) {
        case 0: return sdf::Heart(m + vec2(0, 6), 74);
        case 1: return sdf::SmoothUnion(sdf::Star(m, 5, 96, 44), sdf::Circle(m, 30), 8);
        case 2: {  // flower
            art::Sdf f = sdf::Circle(m, 34);
            for (int i = 0; i < 6; ++i) f = sdf::Union(f, sdf::Rotated(sdf::Circle(m + vec2(0, -56), 34), m, 60.0f * i));
            return f;
        }
        case 3: {  // butterfly
            art::Sdf w = sdf::Union(sdf::Ellipse(m + vec2(-44, -24), {42, 38}), sdf::Ellipse(m + vec2(44, -24), {42, 38}));
            w = sdf::Union(w, sdf::Union(sdf::Ellipse(m + vec2(-34, 38), {30, 30}), sdf::Ellipse(m + vec2(34, 38), {30, 30})));
            return sdf::SmoothUnion(w, sdf::Capsule(m + vec2(0, -50), m + vec2(0, 60), 10), 6);
        }
        case 4: return sdf::Grow(sdf::Polygon({m + vec2(0, -96), m + vec2(78, 0), m + vec2(0, 96), m + vec2(-78, 0)}), 8);  // diamond
        // The cutting circle sits 50 px off centre, so on the far side it reaches only 74 - 50 =
        // 24 px and leaves a crescent 88 - 24 = 64 px thick at its widest.
        case 5: return sdf::Subtract(sdf::Circle(m, 88), sdf::Circle(m + vec2(40, -30), 74));  // crescent moon
        case 6: {  // cloud
            art::Sdf cl = sdf::RoundBox(m + vec2(0, 24), {92, 40}, 40);
            cl = sdf::SmoothUnion(cl, sdf::Circle(m + vec2(-30, -10), 44), 10);
            return sdf::SmoothUnion(cl, sdf::Circle(m + vec2(34, -22), 52), 10);
        }
        case 7: return sdf::SmoothUnion(sdf::Circle(m + vec2(-26, 30), 40), sdf::Circle(m + vec2(30, 12), 40), 30);  // cherries-ish blob
        default: {  // bow
            art::Sdf b = sdf::Grow(sdf::Polygon({m, m + vec2(-90, -54), m + vec2(-90, 54)}), 14);
            b = sdf::Union(b, sdf::Grow(sdf::Polygon({m, m + vec2(90, -54), m + vec2(90, 54)}), 14));
            return sdf::Union(b, sdf::Circle(m, 26));
        }
    }
}

std::shared_ptr<engine::Sprite> PaintSticker(int index) {
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    const vec4 light = Hex(kColours[index % 9][0]), deep = Hex(kColours[index % 9][1]);
    art::Sdf shape = StickerShape(index, m);
    // The shadow is cast from the rim as well, because one cast from `shape` would be mostly
    // hidden under the white border.
    art::Sdf rim = sdf::Grow(shape, 12);
    c.Shadow(rim, {0, 8}, 10, art::WithAlpha(art::Darker(deep, 0.5f), 0.3f));
    c.Fill(rim, Paint::Solid(kWhite));
    c.Fill(shape, Paint::Linear(light, deep, m + vec2(0, -90), m + vec2(0, 90)));
    c.FillClipped(sdf::Ellipse(m + vec2(-30, -40), {34, 18}), shape, Paint::Solid(art::WithAlpha(kWhite, 0.45f)), {}, 4);
    return c.ToSprite();
}

std::shared_ptr<engine::Sprite> PaintMachine(int index) {
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    const vec4 light = Hex(kColours[(index + 2) % 9][0]), deep = Hex(kColours[(index + 2) % 9][1]);
    const float angle = 35.0f;
    art::Sdf body = sdf::Rotated(sdf::RoundBox(m + vec2(0, 30), {36, 78}, 34), m, angle);
    art::Sdf collar = sdf::Rotated(sdf::RoundBox(m + vec2(0, -58), {24, 16}, 8), m, angle);
    art::Sdf bit = sdf::Rotated(sdf::Capsule(m + vec2(0, -74), m + vec2(0, -112), 7), m, angle);
    art::Sdf all = sdf::Union(body, sdf::Union(collar, bit));
    c.Shadow(all, {0, 8}, 10, art::WithAlpha(art::Darker(deep, 0.5f), 0.3f));
    // Painted from the tip inwards so each part covers the joint before it. Before rotation the
    // bit ends at y -67 under the collar, which starts at -74; the collar ends at -42 under the
    // body, which starts at -48.
    c.Fill(bit, Paint::Linear(Hex("#f4f2f8"), Hex("#b8b2c4"), m + vec2(-10, -110), m + vec2(10, -70)));
    c.Fill(collar, Paint::Solid(Hex("#e8e4f0")));
    c.Fill(body, Paint::Linear(light, deep, m + vec2(-40, -40), m + vec2(40, 110)));
    // The speed switch and a ring, placed per machine.
    c.Fill(sdf::Rotated(sdf::RoundBox(m + vec2(0, 12 + 6 * (index % 3)), {12, 20}, 10), m, angle), Paint::Solid(kWhite));
    c.Fill(sdf::Rotated(sdf::RoundBox(m + vec2(0, 86), {36, 6}, 3), m, angle), Paint::Solid(art::WithAlpha(art::Darker(deep, 0.2f), 0.8f)));
    c.Stroke(body, 4, Paint::Solid(art::Darker(deep, 0.15f)));
    Gloss(c, body, m + vec2(-18, 10), {7, 36});
    return c.ToSprite();
}

// Looks up by key alone; `index` matters only on a miss, so a key must stand for one index. The
// map keeps its sprites alive until the process ends, and a null result is stored like any other.
std::shared_ptr<engine::Sprite> Memo(const std::string& key, int index, std::shared_ptr<engine::Sprite> (*paint)(int)) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto s = engine::CachedSprite("tool-" + key, [paint, index] { return paint(index); });  // kept between runs
    cache[key] = s;
    return s;
}
}  // namespace

// The leading letter keeps the families apart when a file, a sticker and a machine share a name.
std::shared_ptr<engine::Sprite> Icon(const Tool& tool) {
    if (tool.IsFiller()) return Memo("f" + std::string(tool.Name()), static_cast<int>(tool.Filer()), PaintFiler);
    if (tool.IsSticker()) return Memo("s" + std::string(tool.Name()), static_cast<int>(tool.Sticker()), PaintSticker);
    if (tool.IsMachine()) return Memo("m" + std::string(tool.Name()), static_cast<int>(tool.Machine()), PaintMachine);
    return nullptr;
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    auto add = [&](const std::string& folder, const Tool& tool) {
        const std::string path = folder + std::string(tool.Name());
        if (reg.Has<engine::Sprite>(path)) return;
        // The tool is captured by value because `add` is handed a temporary that is gone by the
        // time the sprite is loaded.
        reg.RegisterFactory<engine::Sprite>(path, [tool] { return Icon(tool); });
    };
    for (int i = 0; i < EnumCount<Filing>(); ++i) add("Prefab/Tools/FilerIcons/", Tool(static_cast<Filing>(i)));
    for (int i = 0; i < EnumCount<Sticker>(); ++i) add("Prefab/Tools/StickerIcons/", Tool(static_cast<Sticker>(i)));
    for (int i = 0; i < EnumCount<Machine>(); ++i) add("Prefab/Tools/MachineIcons/", Tool(static_cast<Machine>(i)));
}

}  // namespace ToolSprites
