/*
 * Makes the pictures and materials of the nail decoration step in code and hands them to the
 * resource registry under fixed paths. PatternMask is the one definition of each design: the mask
 * textures, the stencil sheets and the panel pictures all sample it, so a change there moves them
 * together. Colours take a second route, from a colour value to a two-ended gradient and on to a
 * bottle sprite or a layer material. RegisterAll only stores factories that carry their own copies
 * of the loop values, and it must run before the paths are looked up. Accessories are passed
 * straight on to CharmAssets.
 */
#include "game/assets/NailArtAssets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteBytes.h"
#include "game/assets/CharmAssets.h"
#include "game/assets/SdfPainter.h"
#include "game/progress/Config.h"

namespace NailArtAssets {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;

// Turns a signed distance (negative inside) into coverage: 1 from edge/2 inside, 0 from edge/2
// outside, 0.5 on the line itself. `edge` must be in the same units as `d` and not zero.
float Smooth(float edge, float d) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

// Signed distances in texture space (u across, v along the nail).
float HeartDist(vec2 p, vec2 c, float s) {
    // A heart pointing towards the cuticle (-v), made of two circles and a triangle.
    vec2 q = (p - c) / s;
    // Mirrors the right half onto the left, so one circle and one slanted edge describe the whole
    // heart.
    q.x = std::abs(q.x);
    float lobes = glm::length(q - vec2(0.45f, 0.25f)) - 0.5f;
    // The point: distance to the lower wedge.
    vec2 a(0.0f, -0.95f), b(0.92f, 0.12f);
    vec2 pa = q - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    // The cross product is positive on the upper left of the edge from a to b, which is the inside
    // of the heart, hence the negative sign there.
    float side = (ba.x * pa.y - ba.y * pa.x) > 0.0f ? -1.0f : 1.0f;
    float wedge = glm::length(pa - ba * h) * side;
    // Everything above the slanted edge counts as inside it, without end, so the wedge is switched
    // off above b's height and the circles alone shape the top.
    if (q.y > 0.12f) wedge = 1.0f;
    // The smaller distance joins the two shapes. Multiplying by s goes back to texture units, so
    // big and small hearts get equally soft edges.
    return std::min(lobes, wedge) * s;
}

// Compares the distance from the centre with a radius that swings between r at the tips and
// `inner` in the notches. This is a radial difference, not a true distance, but its sign is right
// and that is what the mask needs.
float StarDist(vec2 p, vec2 c, float r, float inner) {
    vec2 q = p - c;
    // The arguments are swapped on purpose: the angle is measured from +v, so one tip points at
    // the nail's tip.
    float a = std::atan2(q.x, q.y);
    const float sector = 2.0f * 3.14159265f / 5.0f;
    // The ten whole sectors keep the argument of fmod positive, as the angle can be down to -2.5
    // sectors; the extra half centres a tip on 0. Angle 0 gives f = 0 and radius r, while 36
    // degrees gives f = -0.5 and radius `inner`.
    float f = std::fmod(a + sector * 10.5f, sector) / sector - 0.5f;  // -0.5..0.5 within a tip
    float rr = glm::mix(r, inner, std::abs(f) * 2.0f);
    return glm::length(q) - rr;
}

float FlowerDist(vec2 p, vec2 c, float r) {
    vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    // |cos(2.5a)| repeats every 72 degrees, which makes five petals. It is 0 at both a = -pi and a
    // = pi, so no seam shows where the angle wraps.
    float rr = r * (0.62f + 0.38f * std::abs(std::cos(a * 2.5f)));
    return glm::length(q) - rr;
}

}  // namespace

float PatternMask(int pattern, vec2 uv) {
    // Width of the soft edge in texture units, about 3 texels of a 256 mask. Patterns that measure
    // in scaled cells multiply it by their scale.
    const float e = 0.012f;
    switch (pattern) {
        case 0: return 1.0f;
        case 1: {  // hearts: a big one and two small ones
            float d = std::min({HeartDist(uv, {0.5f, 0.55f}, 0.2f), HeartDist(uv, {0.25f, 0.2f}, 0.09f),
                                HeartDist(uv, {0.75f, 0.85f}, 0.09f)});
            return Smooth(e, d);
        }
        case 2: {  // stars scattered
            float d = std::min({StarDist(uv, {0.5f, 0.5f}, 0.2f, 0.09f), StarDist(uv, {0.22f, 0.82f}, 0.1f, 0.045f),
                                StarDist(uv, {0.78f, 0.18f}, 0.1f, 0.045f), StarDist(uv, {0.8f, 0.8f}, 0.06f, 0.027f)});
            return Smooth(e, d);
        }
        case 3: {  // polka dots on a staggered grid
            vec2 g = uv * 5.0f;
            vec2 cell = glm::floor(g);
            // Shifts odd rows by half a cell. Testing against 0 rather than 1 also catches
            // negative rows, where the remainder is -1; such points come from pixels outside the
            // nail in the panel picture.
            if (static_cast<int>(cell.y) % 2 != 0) g.x += 0.5f;
            vec2 f = glm::fract(g) - vec2(0.5f);
            return Smooth(e * 5.0f, glm::length(f) - 0.28f);
        }
        case 4: {  // diagonal stripes
            // fmod keeps the sign of its input, so the added 100 keeps points slightly below 0 in
            // the same repeat. A stripe fills s from 0.3 to 0.7, that is 40% of each period.
            float s = std::fmod((uv.x + uv.y) * 4.0f + 100.0f, 1.0f);
            return Smooth(e * 4.0f, std::abs(s - 0.5f) - 0.2f);
        }
        case 5: {  // French tip with a soft smile line
            // The line lies at v = 0.68 in the middle and rises to 0.78 at both sides; colour
            // shows above it, towards the tip.
            float line = 0.68f + 0.1f * (uv.x - 0.5f) * (uv.x - 0.5f) * 4.0f;
            return Smooth(e, line - uv.y);
        }
        case 6: {  // chevrons
            // Moving away from the middle has the same effect as moving up, so each band peaks at
            // u = 0.5 and falls by about 0.31 in v at the sides.
            float v = uv.y * 4.0f + std::abs(uv.x - 0.5f) * 2.5f;
            float s = std::fmod(v + 100.0f, 1.0f);
            return Smooth(e * 4.0f, std::abs(s - 0.5f) - 0.18f);
        }
        case 7: {  // flowers
            float d = std::min({FlowerDist(uv, {0.5f, 0.55f}, 0.22f), FlowerDist(uv, {0.2f, 0.2f}, 0.12f),
                                FlowerDist(uv, {0.82f, 0.86f}, 0.12f)});
            return Smooth(e, d);
        }
        // An unknown pattern number behaves like the plain design.
        default: return 1.0f;
    }
}

namespace {
// A mask texture (red = value) of pattern n, or its inverse.
std::shared_ptr<engine::Texture2D> MaskTexture(int pattern, bool inverse) {
    engine::Bitmap bmp;
    bmp.width = bmp.height = kMaskSize;
    bmp.rgba.resize(static_cast<size_t>(kMaskSize * kMaskSize * 4));
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x) {
            // Samples at texel centres, so the picture is not shifted by half a texel.
            vec2 uv((x + 0.5f) / kMaskSize, (y + 0.5f) / kMaskSize);
            float m = PatternMask(pattern, uv);
            // The plain design stays 1 both ways; inverting it would leave a mask that is black
            // everywhere.
            if (inverse) m = pattern == 0 ? 1.0f : 1.0f - m;
            auto b = static_cast<uint8_t>(std::lround(m * 255.0f));
            bmp.SetPixel(x, y, {b, b, b, 255});
        }
    return engine::Texture2D::FromBitmap(bmp, {.filter = engine::FilterMode::Bilinear, .mipmaps = true});
}

// The stencil sheet: a soft mint vinyl with the pattern cut out (transparent holes).
std::shared_ptr<engine::Texture2D> SheetTexture(int pattern) {
    engine::Bitmap bmp;
    bmp.width = bmp.height = kMaskSize;
    bmp.rgba.resize(static_cast<size_t>(kMaskSize * kMaskSize * 4));
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x) {
            vec2 uv((x + 0.5f) / kMaskSize, (y + 0.5f) / kMaskSize);
            // The plain design has no sheet to speak of: it is fully clear.
            float hole = pattern == 0 ? 1.0f : PatternMask(pattern, uv);
            // Runs from 0.84 to 1, so the scaled colour bytes below cannot overflow.
            float sheen = 0.92f + 0.08f * std::sin((uv.x + uv.y) * 9.0f);
            // Alpha is 0 in the holes and at most 235 elsewhere, which leaves the vinyl slightly
            // see-through.
            auto c = glm::u8vec4(static_cast<uint8_t>(196 * sheen), static_cast<uint8_t>(240 * sheen),
                                 static_cast<uint8_t>(226 * sheen), static_cast<uint8_t>(std::lround((1.0f - hole) * 235.0f)));
            bmp.SetPixel(x, y, c);
        }
    return engine::Texture2D::FromBitmap(bmp, {.filter = engine::FilterMode::Bilinear, .mipmaps = true});
}

// Text that does not parse as a colour gives white instead of failing.
vec4 ColorOf(std::string_view hex) {
    auto c = ParseHtmlColor(hex);
    return c ? *c : vec4(1.0f);
}

StencilGradientColor Gradient(StencilColor color) {
    auto [top, bottom] = Config::ReturnStencilHexColor(color);
    return {ColorOf(top), ColorOf(bottom)};
}

std::shared_ptr<engine::Material> LayerMaterial(const StencilGradientColor& g) {
    auto m = std::make_shared<engine::Material>("LitDissolve");
    m->SetColor("_Color", g.top_color);
    // A single-coloured polish leaves _Color2 at the material's default.
    if (g.top_color != g.bottom_color) m->SetColor("_Color2", g.bottom_color);
    m->SetFloat("_Glossiness", 0.88f);
    m->SetFloat("_Metallic", 0.05f);
    m->SetFloat("_Amount", 1.0f);
    return m;
}

// A polish bottle in the colour's gradient: rounded glass body, a tall cap, a shine.
std::shared_ptr<engine::Sprite> BottleSprite(const StencilGradientColor* g) {
    art::Canvas c(160, 200);
    const vec2 body{80, 132};
    art::Sdf glass = art::sdf::RoundBox(body, {52, 50}, 26);
    art::Sdf neck = art::sdf::RoundBox({80, 76}, {20, 10}, 5);
    art::Sdf cap = art::sdf::RoundBox({80, 42}, {22, 34}, 10);
    c.Shadow(art::sdf::Union(glass, cap), {0, 6}, 8, art::Hex("#b45a8a40"));
    if (g) {
        c.Fill(glass, art::Paint::Linear(g->top_color, g->bottom_color, {80, 84}, {80, 182}));
        c.FillClipped(art::sdf::Ellipse({62, 112}, {10, 22}), glass, art::Paint::Solid(art::WithAlpha(art::Hex("#ffffff"), 0.55f)));
    } else {
        c.Fill(glass, art::Paint::Solid(art::WithAlpha(art::Hex("#fff4f8"), 0.9f)));
        c.Stroke(glass, 4, art::Paint::Solid(art::Hex("#e7b9cf")));
        c.Fill(art::sdf::Capsule({50, 160}, {110, 104}, 5), art::Paint::Solid(art::Hex("#ff7aa8")));
    }
    // The neck spans y 66 to 86 and overlaps both the cap (down to 76) and the glass (from 82).
    // Painting it after the glass and before the cap hides the joins.
    c.Fill(neck, art::Paint::Solid(art::Hex("#f3e6ee")));
    c.Fill(cap, art::Paint::Linear(art::Hex("#5c3a60"), art::Hex("#8c688e"), {58, 42}, {102, 42}));
    c.FillClipped(art::sdf::RoundBox({70, 30}, {5, 18}, 4), cap, art::Paint::Solid(art::WithAlpha(art::Hex("#ffffff"), 0.35f)));
    return c.ToSprite();
}

// The pattern's picture: a pink nail with the pattern in white, or a plain glossy nail.
std::shared_ptr<engine::Sprite> PaintPatternSprite(int pattern) {
    const int w = 150, h = 200;
    art::Canvas c(w, h);
    art::Sdf nail = art::sdf::RoundBox4({75, 104}, {50, 80}, {48, 48, 18, 18});
    c.Shadow(nail, {0, 5}, 7, art::Hex("#b45a8a40"));
    c.Fill(nail, art::Paint::Linear(art::Hex("#ff9cc4"), art::Hex("#ff6fa5"), {75, 24}, {75, 184}));
    if (pattern != 0) {
        // The pattern, mapped over the nail's box (v up the picture from the cuticle).
        art::Sdf patternShape = [pattern](vec2 p) {
            // The nail's box spans x 25 to 125 and y 24 to 184, with y running down. The point
            // (75, 104) maps to (0.5, 0.5), and the top row y = 24 to v = 1, the tip. Change these
            // numbers together with the box above.
            vec2 uv((p.x - 25.0f) / 100.0f, 1.0f - (p.y - 24.0f) / 160.0f);
            // Shifts the mask so that it is negative inside the pattern, as a signed shape must
            // be. The soft edge of 0.012 is 1.2 pixels across here, so near the outline the value
            // changes roughly like a distance in pixels.
            return 0.5f - PatternMask(pattern, uv);
        };
        c.FillClipped(patternShape, nail, art::Paint::Solid(art::Hex("#fffafc")));
    }
    c.FillClipped(art::sdf::Ellipse({55, 70}, {9, 30}), nail, art::Paint::Solid(art::WithAlpha(art::Hex("#ffffff"), 0.45f)));
    return c.ToSprite();
}

template <class K, class F>
auto Cached(std::map<K, std::shared_ptr<engine::Sprite>>& cache, K key, F make) {
    // `make` runs only when the key is missing; later calls share the stored sprite.
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

}  // namespace

StencilGradientColor VipGradient(VipStencilColor color) {
    switch (color) {
        case VipStencilColor::BlueTeal: return {art::Hex("#2f5bff"), art::Hex("#18d1c2")};
        case VipStencilColor::GreenBlueWhite: return {art::Hex("#3ccf6e"), art::Hex("#e9f4ff")};
        case VipStencilColor::PurpleBluePink: return {art::Hex("#8a3cff"), art::Hex("#ff6fc8")};
        case VipStencilColor::PurpleYellowPink: return {art::Hex("#9b4dff"), art::Hex("#ffd84a")};
        case VipStencilColor::WhiteBlack: return {art::Hex("#ffffff"), art::Hex("#2b2036")};
        case VipStencilColor::WhiteTeal: return {art::Hex("#ffffff"), art::Hex("#19c2b0")};
        case VipStencilColor::WhiteYellowOrange: return {art::Hex("#fffbe8"), art::Hex("#ff9a1f")};
        case VipStencilColor::YellowRed: return {art::Hex("#ffe14a"), art::Hex("#e8203f")};
    }
    // Reached only by a value outside the enum; having no default case lets the compiler warn when
    // a new colour is not handled.
    return {};
}

std::shared_ptr<engine::Sprite> PatternSprite(int pattern) {
    static std::map<int, std::shared_ptr<engine::Sprite>> cache;
    // The local map answers repeated calls, so the named sprite is requested only the first time a
    // pattern is asked for.
    return Cached(cache, pattern, [pattern] {
        return engine::CachedSprite("pattern-" + std::to_string(pattern), [pattern] { return PaintPatternSprite(pattern); });
    });
}

std::shared_ptr<engine::Sprite> AccessoryIcon(bool vip, int index) { return CharmAssets::Icon(vip, index); }

engine::GameObject& BuildAccessory(bool vip, int index, engine::Transform* parent) { return CharmAssets::Build(vip, index, parent); }

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    for (int n = 0; n < kPatternCount; ++n) {
        const std::string id = std::to_string(n);
        // The three textures of one design complement each other. In the middle of the big heart
        // of pattern 1 the first mask is 255, the second 0 and the sheet's alpha 0; away from the
        // hearts they are 0, 255 and 235.
        reg.RegisterFactory<engine::Texture2D>("Prefab/Textures/New/" + id, [n] { return MaskTexture(n, false); });
        reg.RegisterFactory<engine::Texture2D>("Prefab/Stencil/PaintableArea/" + id, [n] { return MaskTexture(n, true); });
        reg.RegisterFactory<engine::Texture2D>("Prefab/Stencil/InverseStencil/" + id, [n] { return SheetTexture(n); });
    }
    // Casting the counter to the enum relies on its values running from 0 without gaps.
    for (int i = 0; i < EnumCount<StencilColor>(); ++i) {
        auto color = static_cast<StencilColor>(i);
        const std::string name(EnumName(color));
        // None has a bottle picture but no layer material, so the loop moves on before registering
        // one.
        if (color == StencilColor::None) {
            reg.RegisterFactory<engine::Sprite>("Prefab/Stencil/BottleImages/" + name,
                                                [] { return engine::CachedSprite("bottle-none", [] { return BottleSprite(nullptr); }); });
            continue;
        }
        reg.RegisterFactory<engine::Sprite>("Prefab/Stencil/BottleImages/" + name, [color, name] {
            return engine::CachedSprite("bottle-" + name, [color] {
                StencilGradientColor g = Gradient(color);
                return BottleSprite(&g);
            });
        });
        reg.RegisterFactory<engine::Material>("Prefab/Stencil/StencilColor/" + name, [color] { return LayerMaterial(Gradient(color)); });
    }
    for (int i = 0; i < EnumCount<VipStencilColor>(); ++i) {
        auto color = static_cast<VipStencilColor>(i);
        const std::string name(EnumName(color));
        reg.RegisterFactory<engine::Sprite>("Prefab/Stencil/VipBottleImages/" + name, [color, name] {
            // The "vip-" prefix keeps these sprite names apart from the normal bottles, which
            // share the same naming scheme.
            return engine::CachedSprite("vip-bottle-" + name, [color] {
                StencilGradientColor g = VipGradient(color);
                return BottleSprite(&g);
            });
        });
        reg.RegisterFactory<engine::Material>("Prefab/Stencil/VipStencilColors/" + name, [color] { return LayerMaterial(VipGradient(color)); });
    }
    // Paths count from 1 but the charms from 0, so ".../Normal/1" builds charm 0.
    for (int k = 0; k < kNormalAccessoryCount; ++k)
        reg.RegisterPrefab("Prefab/AllFingerAccessories/Finger/Normal/" + std::to_string(k + 1),
                           [k](engine::Transform* parent) -> engine::GameObject& { return CharmAssets::Build(false, k, parent); });
    for (int k = 0; k < kVipAccessoryCount; ++k)
        reg.RegisterPrefab("Prefab/AllFingerAccessories/Finger/Vip/" + std::to_string(k + 1),
                           [k](engine::Transform* parent) -> engine::GameObject& { return CharmAssets::Build(true, k, parent); });
}

}  // namespace NailArtAssets
