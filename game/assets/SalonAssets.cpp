// Pattern textures are filled per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/SalonAssets.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/assets/Palette.h"

namespace SalonAssets {

namespace {
using glm::vec2;
using glm::vec4;

// A square texture filled by `fn(u, v)` (0..1 each, v up); repeats, mipmapped.
std::shared_ptr<engine::Texture2D> Pattern(int size, const std::function<vec4(float, float)>& fn) {
    // Four bytes per pixel, red, green, blue, alpha, with the row at v = 0 first.
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // `fn` is sampled at pixel centres, so u and v never reach exactly 0 or 1. The clamp
            // keeps the byte conversion below from overflowing when a pattern returns more than 1.
            vec4 c = glm::clamp(fn((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(size)),
                                0.0f, 1.0f);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128.
            for (int k = 0; k < 4; ++k) px[i + static_cast<size_t>(k)] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
        }
    // The texture repeats, so a pattern whose values at u = 0 and u = 1 (or v) don't meet shows a
    // line at each tile border. That is why the patterns below mostly use whole counts.
    return engine::Texture2D::FromPixels(size, size, px.data(),
                                         engine::TextureOptions{.filter = engine::FilterMode::Trilinear,
                                                                .wrap = engine::WrapMode::Repeat,
                                                                .mipmaps = true});
}

// Returns 1 where `d` is below `edge`, 0 above it, with a straight ramp `aa` wide centred on the
// edge. With edge 0.5 and aa 0.04, d = 0.48 gives 1, 0.5 gives 0.5 and 0.52 gives 0.
float Smooth(float edge, float d, float aa = 0.01f) { return glm::clamp(0.5f - (d - edge) / aa, 0.0f, 1.0f); }

// Distance from (u, v) to the nearest point of a grid of dots `cells` per side (offset rows when `offset`).
float DotDistance(float u, float v, float cells, bool offset) {
    float gu = u * cells, gv = v * cells;
    float row = std::floor(gv);
    if (offset && static_cast<int>(row) % 2 != 0) gu += 0.5f;
    // The position relative to the middle of its own cell, -0.5 to 0.5 on each axis. Neighbouring
    // cells aren't looked at, so a dot has to fit inside its cell.
    vec2 f(gu - std::floor(gu) - 0.5f, gv - row - 0.5f);
    // Dividing by `cells` turns cell units back into texture units, the unit callers must give
    // their radius in.
    return glm::length(f) / cells;
}

// Soft vertical stripes, two tones.
std::shared_ptr<engine::Texture2D> Stripes(vec4 a, vec4 b, int count) {
    return Pattern(256, [=](float u, float) {
        float s = std::fmod(u * static_cast<float>(count), 1.0f);
        // The distance from the middle of the period is 0 at its centre and 1 at its ends, so `a`
        // fills the middle half of each period and `b` the two outer quarters.
        float t = Smooth(0.5f, std::abs(s - 0.5f) * 2.0f, 0.04f);
        return glm::mix(a, b, 1.0f - t);
    });
}

std::shared_ptr<engine::Texture2D> Dots(vec4 base, vec4 dot, float cells, float radius) {
    return Pattern(256, [=](float u, float v) {
        float d = DotDistance(u, v, cells, true);
        // `radius` is in cells, hence the division. 0.12 with 6 cells is 0.02 of the texture,
        // about 5 of its 256 pixels.
        return glm::mix(base, dot, Smooth(radius / cells, d, 0.004f));
    });
}

// Diamonds (harlequin) with thin lines between them.
std::shared_ptr<engine::Texture2D> Diamonds(vec4 a, vec4 b, vec4 line) {
    return Pattern(256, [=](float u, float v) {
        float x = u * 4.0f, y = v * 4.0f;
        // x + y and x - y are axes turned by 45 degrees, so square cells along them look like
        // diamonds. The +8 keeps the second one positive for fmod, and being even it leaves the
        // colour parity below unchanged.
        float du = std::abs(std::fmod(x + y, 1.0f) - 0.5f), dv = std::abs(std::fmod(x - y + 8.0f, 1.0f) - 0.5f);
        int cell = static_cast<int>(std::floor(x + y)) + static_cast<int>(std::floor(x - y + 8.0f));
        vec4 c = (cell % 2 == 0) ? a : b;
        // du and dv reach 0.5 on the lines, so this is the distance to the nearest line, 0 on the
        // line itself. The line colour fades out over 1/30 of a cell.
        float edge = std::min(0.5f - du, 0.5f - dv);
        return glm::mix(line, c, glm::clamp(edge * 30.0f, 0.0f, 1.0f));
    });
}

// Little four-point stars on a dark ground.
std::shared_ptr<engine::Texture2D> Stars(vec4 base, vec4 star) {
    return Pattern(256, [=](float u, float v) {
        float gu = u * 5.0f, gv = v * 5.0f;
        float row = std::floor(gv);
        // Every second row moves half a cell, so the stars don't stand in straight columns.
        if (static_cast<int>(row) % 2 != 0) gu += 0.5f;
        vec2 f(gu - std::floor(gu) - 0.5f, gv - row - 0.5f);
        float ax = std::abs(f.x), ay = std::abs(f.y);
        // A power below 1 bends the outline inwards. At the 0.42 threshold the star reaches about
        // 0.24 of a cell along the axes but only about 0.07 on each axis along the diagonals,
        // which makes the four points.
        float shape = std::pow(ax, 0.6f) + std::pow(ay, 0.6f);
        return glm::mix(base, star, Smooth(0.42f, shape, 0.04f));
    });
}

// Wooden planks along u with soft grain and seams.
std::shared_ptr<engine::Texture2D> Planks(vec4 light, vec4 dark, int rows) {
    return Pattern(256, [=](float u, float v) {
        float r = v * static_cast<float>(rows);
        int row = static_cast<int>(std::floor(r));
        // Each row is shifted by another 0.37 so that the plank ends don't line up: row 1 starts
        // at 0.37, row 2 at 0.74, row 3 at 0.11.
        float shift = std::fmod(static_cast<float>(row) * 0.37f, 1.0f);
        float along = std::fmod(u + shift, 1.0f);
        // Nine whole waves fit along a plank, so the grain meets itself where `along` wraps. The
        // inner sine bends the lines across the plank, and the row number is a whole turn that
        // changes nothing.
        float grain = 0.5f + 0.5f * std::sin((along * 9.0f + std::sin(r * 3.1f) * 0.6f + static_cast<float>(row)) * 6.2831f);
        float tone = 0.5f + 0.5f * std::sin(static_cast<float>(row) * 2.3f);
        // Grain varies within a plank and tone from plank to plank. Together they go at most 40%
        // of the way to `dark`.
        vec4 c = glm::mix(light, dark, 0.18f * grain + 0.22f * tone);
        float seam = std::min(r - std::floor(r), 1.0f - (r - std::floor(r)));
        float endSeam = std::min(along, 1.0f - along);
        // The two distances have different units: `seam` is in plank heights and `endSeam` in
        // texture widths. With 6 rows the factors give lines about 1 pixel wide along the planks
        // and 2 at their ends, counted on each side.
        float s = std::min(seam * 40.0f, endSeam * 120.0f);
        return glm::mix(glm::mix(dark, vec4(0.35f, 0.22f, 0.15f, 1.0f), 0.4f), c, glm::clamp(s, 0.0f, 1.0f));
    });
}

std::shared_ptr<engine::Texture2D> Checker(vec4 a, vec4 b, int cells) {
    return Pattern(256, [=](float u, float v) {
        int cx = static_cast<int>(std::floor(u * static_cast<float>(cells)));
        int cy = static_cast<int>(std::floor(v * static_cast<float>(cells)));
        float fx = u * static_cast<float>(cells) - static_cast<float>(cx), fy = v * static_cast<float>(cells) - static_cast<float>(cy);
        // Distance to the nearest side of the tile, in tiles. The grout colour fades out within
        // 1/60 of a tile, about one pixel with 4 cells.
        float grout = std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy));
        // Neighbours differ by one in the sum, so the colours alternate. `cells` has to be even
        // for this to carry on across the repeat.
        vec4 c = ((cx + cy) % 2 == 0) ? a : b;
        return glm::mix(vec4(0.93f, 0.9f, 0.9f, 1.0f), c, glm::clamp(grout * 60.0f, 0.0f, 1.0f));
    });
}

// Herringbone wood: short planks at right angles.
std::shared_ptr<engine::Texture2D> Herringbone(vec4 light, vec4 dark) {
    return Pattern(256, [=](float u, float v) {
        float x = u * 8.0f, y = v * 8.0f;
        float band = std::floor((x + y) / 2.0f);
        bool flip = static_cast<int>(std::floor(x)) % 2 == 0;
        // y - x can drop almost to -8, where fmod would go negative. Adding 16, a multiple of the
        // period 2, prevents that without moving the pattern.
        float a = flip ? std::fmod(x + y + 16.0f, 2.0f) : std::fmod(y - x + 16.0f, 2.0f);
        float t = flip ? x - std::floor(x) : y - std::floor(y);
        // `a` runs over 0 to 2 and `t` over 0 to 1, so `a` is halved before the two are compared.
        // For x = 2.5, y = 1, a is 1.5 and t is 0.5, giving a seam value of 0.25, well clear of
        // the line.
        float seam = std::min(std::min(t, 1.0f - t), std::min(a, 2.0f - a) * 0.5f);
        float tone = 0.5f + 0.5f * std::sin(band * 1.7f + (flip ? 0.8f : 2.1f));
        vec4 c = glm::mix(light, dark, 0.3f * tone);
        return glm::mix(glm::mix(dark, vec4(0.3f, 0.2f, 0.12f, 1.0f), 0.3f), c, glm::clamp(seam * 40.0f, 0.0f, 1.0f));
    });
}

// Soft white marble with grey veins.
std::shared_ptr<engine::Texture2D> Marble(vec4 base, vec4 vein) {
    return Pattern(256, [=](float u, float v) {
        const float tau = 6.2831853f;
        // u and v go through whole turns here, so the distortion matches at opposite borders of
        // the tile.
        float n = std::sin(u * tau * 2.0f + std::sin(v * tau * 3.0f) * 1.5f) + 0.5f * std::sin(v * tau * 5.0f + u * tau);
        // One and a half turns per tile would flip the sign at the border. Taking the absolute
        // value removes the flip, so the veins still join up.
        float w = std::abs(std::sin((u + v) * tau * 1.5f + n * 1.2f));
        // The high power keeps only places where `w` is close to 0: w = 0 gives 1, w = 0.1 already
        // just 0.23. That makes the veins thin.
        float veins = std::pow(1.0f - w, 14.0f);
        return glm::mix(base, vein, veins * 0.8f);
    });
}

// Speckled terrazzo: small chips of a few colours on a pale ground.
std::shared_ptr<engine::Texture2D> Terrazzo(vec4 base, std::vector<vec4> chips) {
    return Pattern(256, [=](float u, float v) {
        vec4 c = base;
        for (size_t k = 0; k < chips.size(); ++k) {
            // Each colour has its own grid, 7, 9, then 11 cells per side, so the chips of
            // different colours don't fall into step. Later colours are painted over earlier ones.
            float cells = 7.0f + static_cast<float>(k) * 2.0f;
            float gu = u * cells + static_cast<float>(k) * 0.37f, gv = v * cells + static_cast<float>(k) * 0.61f;
            float cu = std::floor(gu), cv = std::floor(gv);
            // A repeatable pseudo-random number per cell, so the texture is the same each time.
            // fmod keeps the sign of the sine, hence the abs on the next line.
            float h = std::fmod(std::sin(cu * 12.9898f + cv * 78.233f + static_cast<float>(k)) * 43758.5453f, 1.0f);
            h = std::abs(h);
            // The centre stays within 0.3 to 0.7 of the cell and the radius below 0.16, so a chip
            // never crosses its cell's border and testing one cell is enough.
            vec2 centre(0.3f + 0.4f * h, 0.3f + 0.4f * std::fmod(h * 7.0f, 1.0f));
            float d = glm::length(vec2(gu - cu, gv - cv) - centre);
            c = glm::mix(c, chips[k], Smooth(0.1f + 0.06f * h, d, 0.03f));
        }
        return c;
    });
}

std::shared_ptr<engine::Material> Make(const char* name, std::shared_ptr<engine::Texture2D> tex, vec4 tint, float tx,
                                       float ty, float gloss) {
    auto m = Textured(std::move(tex), tint, tx, ty, gloss);
    m->name = name;
    return m;
}

std::shared_ptr<engine::Material> MakeWall(Wall wall) {
    using namespace Palette;
    // The value indexes the name table before the switch sees it, so it has to be a declared wall.
    // Make() copies the text as a C string, which needs a terminated entry.
    const char* name = EnumNames<Wall>::kNames[static_cast<size_t>(wall)].data();
    switch (wall) {
        // The pattern holds the final colours, so the tint is white in each case. WallA uses the
        // same stripes, tiling and gloss as BaseWall(); keep the two equal if they are to match.
        case Wall::WallA: return Make(name, Stripes(WallBase, Rgb(255, 236, 232), 6), vec4(1), 6, 3, 0.15f);
        case Wall::WallB: return Make(name, Stripes(Rgb(214, 244, 232), Rgb(236, 252, 245), 6), vec4(1), 6, 3, 0.15f);
        case Wall::WallC: return Make(name, Dots(Rgb(58, 120, 118), Rgb(236, 200, 120), 6.0f, 0.12f), vec4(1), 5, 3, 0.2f);
        case Wall::WallD: return Make(name, Diamonds(Rgb(230, 220, 255), Rgb(242, 236, 255), Rgb(210, 196, 245)), vec4(1), 5, 3, 0.2f);
        case Wall::WallE: return Make(name, Dots(Rgb(122, 64, 108), Rgb(250, 206, 226), 5.0f, 0.16f), vec4(1), 5, 3, 0.2f);
        case Wall::WallF: return Make(name, Stars(Rgb(44, 56, 102), Rgb(246, 206, 120)), vec4(1), 5, 3, 0.25f);
    }
    return Lit(WallBase, 0.15f);
}

std::shared_ptr<engine::Material> MakeFloor(Floor floor) {
    using namespace Palette;
    const char* name = EnumNames<Floor>::kNames[static_cast<size_t>(floor)].data();
    switch (floor) {
        // The same planks, tiling and gloss as BaseFloor().
        case Floor::FloorA: return Make(name, Planks(Rgb(240, 206, 170), Rgb(206, 160, 120), 6), vec4(1), 3, 4, 0.35f);
        case Floor::FloorB: return Make(name, Planks(Rgb(250, 232, 206), Rgb(226, 196, 160), 6), vec4(1), 3, 4, 0.35f);
        case Floor::FloorC: return Make(name, Checker(Rgb(255, 214, 226), Rgb(255, 250, 250), 4), vec4(1), 4, 5, 0.55f);
        case Floor::FloorD: return Make(name, Herringbone(Rgb(236, 190, 130), Rgb(196, 140, 90)), vec4(1), 3, 4, 0.4f);
        case Floor::FloorE: return Make(name, Marble(Rgb(248, 246, 246), Rgb(170, 168, 184)), vec4(1), 2, 3, 0.75f);
        case Floor::FloorF:
            return Make(name, Terrazzo(Rgb(244, 236, 250), {Rgb(198, 170, 240), Rgb(246, 196, 120), Rgb(255, 170, 196)}),
                        vec4(1), 3, 4, 0.6f);
    }
    return Lit(FloorBase, 0.3f);
}
}  // namespace

// Textured() builds on this, so a property set here reaches the wall and floor looks as well.
std::shared_ptr<engine::Material> Lit(vec4 color, float glossiness, float metallic) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", color);
    m->SetFloat("_Glossiness", glossiness);
    m->SetFloat("_Metallic", metallic);
    return m;
}

std::shared_ptr<engine::Material> Textured(std::shared_ptr<engine::Texture2D> texture, vec4 tint, float tilesX,
                                           float tilesY, float glossiness) {
    auto m = Lit(tint, glossiness);
    m->SetTexture("_MainTex", std::move(texture));
    m->SetTextureScale("_MainTex", {tilesX, tilesY});
    return m;
}

std::shared_ptr<engine::Material> Glass(vec4 color, float alpha, float glossiness) {
    auto m = std::make_shared<engine::Material>("LitTransparent");
    m->SetColor("_Color", color);
    m->SetFloat("_Alpha", alpha);
    m->SetFloat("_Glossiness", glossiness);
    return m;
}

std::shared_ptr<engine::Material> Glow(vec4 color) {
    auto m = std::make_shared<engine::Material>("Unlit");
    m->SetColor("_Color", color);
    return m;
}

std::shared_ptr<engine::Material> ContactShadow() {
    // Only the texture is shared, painted on the first call. The material is new each time, so a
    // caller can tint one shadow without touching the others.
    static std::shared_ptr<engine::Texture2D> tex;
    if (!tex)
        tex = Pattern(64, [](float u, float v) {
            float d = glm::length(vec2(u - 0.5f, v - 0.5f)) * 2.0f;
            // Opacity falls to zero at the middle of each side, and the clamp keeps the corners,
            // where `d` exceeds 1, clear too. Halfway out it is 0.5 to the power 1.6, about 0.33,
            // times 0.55, so about 0.18.
            float a = std::pow(glm::clamp(1.0f - d, 0.0f, 1.0f), 1.6f);
            return vec4(0.42f, 0.22f, 0.30f, a * 0.55f);
        });
    auto m = std::make_shared<engine::Material>("UnlitTransparent");
    m->SetTexture("_MainTex", tex);
    m->SetColor("_Color", vec4(1));
    return m;
}

// Unlike WallLook(), this gives a new material on each call around one shared texture.
std::shared_ptr<engine::Material> BaseWall() {
    static std::shared_ptr<engine::Texture2D> tex;
    if (!tex) tex = Stripes(Palette::WallBase, Palette::Rgb(255, 236, 232), 6);
    return Textured(tex, vec4(1), 6, 3, 0.15f);
}

std::shared_ptr<engine::Material> BaseFloor() {
    static std::shared_ptr<engine::Texture2D> tex;
    if (!tex) tex = Planks(Palette::Rgb(240, 206, 170), Palette::Rgb(206, 160, 120), 6);
    return Textured(tex, vec4(1), 3, 4, 0.35f);
}

std::shared_ptr<engine::Material> WallLook(Wall wall) {
    static std::shared_ptr<engine::Material> cache[6];
    // A reference into the cache, so the assignment below fills the slot for later calls. Callers
    // all receive the same material, and a change made through one shows on each wall using it.
    auto& slot = cache[static_cast<size_t>(wall) % 6];
    if (!slot) slot = MakeWall(wall);
    return slot;
}

std::shared_ptr<engine::Material> FloorLook(Floor floor) {
    static std::shared_ptr<engine::Material> cache[6];
    auto& slot = cache[static_cast<size_t>(floor) % 6];
    if (!slot) slot = MakeFloor(floor);
    return slot;
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    // Counting up and casting relies on the enum's values running from 0 without gaps.
    for (int i = 0; i < EnumCount<Wall>(); ++i) {
        auto wall = static_cast<Wall>(i);
        // The factory goes through WallLook(), so fetching by path and calling WallLook() draw on
        // the same cached material. `wall` is captured by value because the loop variable is gone
        // once the loop ends.
        reg.RegisterFactory<engine::Material>("Prefab/SalonUpgrade/WallUpgrades/" + std::string(EnumName(wall)),
                                              [wall] { return WallLook(wall); });
    }
    for (int i = 0; i < EnumCount<Floor>(); ++i) {
        auto floor = static_cast<Floor>(i);
        reg.RegisterFactory<engine::Material>("Prefab/SalonUpgrade/FloorUpgrades/" + std::string(EnumName(floor)),
                                              [floor] { return FloorLook(floor); });
    }
}

}  // namespace SalonAssets
