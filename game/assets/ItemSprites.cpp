// Painting runs per pixel; keep it fast in debug builds too (glm inlined, this file optimised).
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/ItemSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteBytes.h"
#include "game/assets/CharmAssets.h"
#include "game/assets/SdfPainter.h"
#include "game/progress/Config.h"

namespace ItemSprites {

namespace {
using art::Box;
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

// Side of the canvas as a float, so the layout sums below stay in float; the pictures are laid out
// in pixels with y growing downwards.
constexpr float S = static_cast<float>(kSize);

// ---- Paths for outlines --------------------------------------------------------------------

class Path {
public:
    // A path begins with one point, so the curve methods can take `mPts.back()` as their start
    // without checking for an empty list.
    explicit Path(vec2 start) { mPts.push_back(start); }
    Path& Line(vec2 p) {
        mPts.push_back(p);
        return *this;
    }
    // Samples the curve from the last point to `p`. It starts at i = 1 because the start point is
    // already stored, and ends at t = 1, which lands exactly on `p`. More steps give a smoother
    // edge but more points for the polygon.
    Path& Quad(vec2 c, vec2 p, int steps = 6) {
        vec2 a = mPts.back();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            mPts.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * p);
        }
        return *this;
    }
    // Works as `Quad` does with two control points, adding `steps` points, the last of them `p`
    // itself.
    Path& Cubic(vec2 c1, vec2 c2, vec2 p, int steps = 10) {
        vec2 a = mPts.back();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            float u = 1 - t;
            mPts.push_back(u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p);
        }
        return *this;
    }
    std::vector<vec2> Points() const { return mPts; }

private:
    std::vector<vec2> mPts;
};

// The outline in unit space: y up, the cuticle end near y = 0, half width 1.
std::vector<vec2> UnitNail(NailShape shape) {
    // The walk starts at the middle of the cuticle, goes up the -x side, over the tip and down the
    // +x side. Each case must start from (-1, 0.15) and leave the path on the x = 1 side for the
    // closing curve.
    Path p({0.0f, -0.30f});
    p.Cubic({-0.6f, -0.30f}, {-1.0f, -0.15f}, {-1.0f, 0.15f});
    switch (shape) {
        case NailShape::Oval:
            p.Line({-1.0f, 1.0f}).Cubic({-1.0f, 1.75f}, {-0.55f, 2.05f}, {0.0f, 2.05f});
            p.Cubic({0.55f, 2.05f}, {1.0f, 1.75f}, {1.0f, 1.0f});
            break;
        case NailShape::Stiletto:
            p.Cubic({-1.0f, 1.2f}, {-0.45f, 2.3f}, {0.0f, 3.0f});
            p.Cubic({0.45f, 2.3f}, {1.0f, 1.2f}, {1.0f, 0.15f});
            break;
        case NailShape::Coffin:
            p.Cubic({-1.0f, 0.9f}, {-0.75f, 1.8f}, {-0.62f, 2.42f}).Quad({-0.6f, 2.55f}, {-0.48f, 2.55f});
            p.Line({0.48f, 2.55f}).Quad({0.6f, 2.55f}, {0.62f, 2.42f}).Cubic({0.75f, 1.8f}, {1.0f, 0.9f}, {1.0f, 0.15f});
            break;
        case NailShape::Lipstick:
            // The slanted tip: the edge climbs from 1.64 on the left to 2.36 on the right, so this
            // outline is not symmetric.
            p.Line({-1.0f, 1.3f}).Quad({-1.0f, 1.58f}, {-0.78f, 1.64f});
            p.Line({0.72f, 2.36f}).Quad({1.0f, 2.46f}, {1.0f, 2.1f});
            break;
        case NailShape::Mountain_Peak:
            p.Line({-1.0f, 1.25f}).Quad({-1.0f, 1.45f}, {-0.82f, 1.62f});
            p.Line({-0.1f, 2.5f}).Quad({0.0f, 2.62f}, {0.1f, 2.5f}).Line({0.82f, 1.62f}).Quad({1.0f, 1.45f}, {1.0f, 1.25f});
            break;
        case NailShape::Edge:
            p.Line({-1.0f, 1.6f}).Quad({-1.0f, 1.9f}, {-0.78f, 1.92f});
            p.Line({-0.22f, 1.97f}).Line({0.0f, 2.2f}).Line({0.22f, 1.97f}).Line({0.78f, 1.92f}).Quad({1.0f, 1.9f}, {1.0f, 1.6f});
            break;
        case NailShape::Stiletto_Square:
            p.Cubic({-1.0f, 1.1f}, {-0.5f, 2.2f}, {-0.3f, 2.75f}).Quad({-0.27f, 2.86f}, {-0.16f, 2.86f});
            p.Line({0.16f, 2.86f}).Quad({0.27f, 2.86f}, {0.3f, 2.75f}).Cubic({0.5f, 2.2f}, {1.0f, 1.1f}, {1.0f, 0.15f});
            break;
    }
    // Brings a shape that stopped higher up, such as Oval at y = 1, straight down the side before
    // the cuticle curve. The last point equals the first, so the list is a closed loop.
    p.Line({1.0f, 0.15f}).Cubic({1.0f, -0.15f}, {0.6f, -0.30f}, {0.0f, -0.30f});
    return p.Points();
}

// Height of a unit nail from the cuticle curve to the tip.
float UnitLength(NailShape shape) {
    // Measured on the sampled points, so it follows a change of outline by itself: Oval tops out
    // at 2.05 and gives 2.35, Stiletto at 3.0 gives 3.3.
    float top = 0;
    for (vec2 q : UnitNail(shape)) top = std::max(top, q.y);
    // The 0.30 is the depth of the cuticle curve below y = 0. It must match the start point in
    // `UnitNail`, and both nail painters use the same number to place their base.
    return top + 0.30f;
}

// The first colour of the pair is the top one and the second the bottom one; a text that does not
// parse as a colour gives white.
vec4 PowderTop(Powder p) { return ParseHtmlColor(Config::ReturnPowderHexColors(p).first).value_or(vec4(1)); }
vec4 PowderBottom(Powder p) { return ParseHtmlColor(Config::ReturnPowderHexColors(p).second).value_or(vec4(1)); }

// A small deterministic random source for glitter.
struct Lcg {
    uint32_t s;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a
        // value from 0 up to but not including 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

void Sparkle(Canvas& c, vec2 at, float size, vec4 color) {
    auto star = sdf::Star(at, 4, size, size * 0.28f, -90.0f);
    c.Fill(star, Paint::Solid(color), Box::Around(at, vec2(size + 2)));
}

// ---- Nails ------------------------------------------------------------------------------------

struct NailLook {
    // `top` colours the tip end and `bottom` the cuticle end, since the gradient runs down the
    // picture.
    vec4 top, bottom, rim, lunula;
    // Opacity of the white highlights: the stripe takes it whole, the dot nine tenths of it.
    float gloss;
};

// Paints back to front, so the order of the calls is the order of the layers. `base` is the
// cuticle point, and smaller y lies towards the tip.
void PaintNail(Canvas& c, NailShape shape, vec2 base, float halfWidth, const NailLook& look, bool shadow) {
    auto outline = NailOutline(shape, base, halfWidth);
    // Starts inside out, so that the first outline point sets both corners. The finished box
    // bounds the painting and places the gradient and the highlights.
    Box box{vec2(1e9f), vec2(-1e9f)};
    for (vec2 q : outline) {
        box.min = glm::min(box.min, q);
        box.max = glm::max(box.max, q);
    }
    auto nail = sdf::Polygon(outline);
    if (shadow) c.Shadow(nail, {0, 6}, 7, art::WithAlpha(Hex("#b0507a"), 0.30f), box.Grown(4));
    c.Fill(nail, Paint::Linear(look.top, look.bottom, {0, box.min.y}, {0, box.max.y}), box.Grown(2));
    // The pale half-moon at the cuticle.
    auto moon = sdf::Intersect(nail, sdf::Ellipse(base + vec2(0, -halfWidth * 0.05f), vec2(halfWidth * 0.8f, halfWidth * 0.45f)));
    // The intersection cuts the ellipse at the cuticle. With a half width of 40 the ellipse
    // reaches 16 px below `base`, while the nail ends 12 px below it.
    c.Fill(moon, Paint::Solid(look.lunula), box.Grown(2));
    // Gloss: a soft stripe along the left and a small dot near the tip.
    float len = box.max.y - box.min.y;
    // Placed by fractions of the nail's height, so the stripe grows with longer shapes: it starts
    // 22% above the cuticle end and stops 30% short of the tip.
    auto stripe = sdf::Capsule(vec2(base.x - halfWidth * 0.45f, box.max.y - len * 0.22f),
                               vec2(base.x - halfWidth * 0.38f, box.min.y + len * 0.30f), halfWidth * 0.16f);
    c.FillClipped(stripe, nail, Paint::Solid(art::WithAlpha(vec4(1), look.gloss)), box.Grown(2), 3.0f);
    auto dot = sdf::Circle(vec2(base.x - halfWidth * 0.30f, box.min.y + len * 0.16f), halfWidth * 0.09f);
    c.FillClipped(dot, nail, Paint::Solid(art::WithAlpha(vec4(1), look.gloss * 0.9f)), box.Grown(2), 2.0f);
    // The rim comes after the highlights so that they do not wash out its colour.
    c.Stroke(nail, 3.5f, Paint::Solid(look.rim), box.Grown(4));
    if (shape == NailShape::Edge) {
        // The raised centre line that gives the shape its name.
        vec2 tip(base.x, box.min.y + 4);
        auto ridge = sdf::Capsule(tip, base + vec2(0, -halfWidth * 0.55f), 2.2f);
        c.FillClipped(ridge, nail, Paint::Solid(art::WithAlpha(vec4(1), 0.7f)), box.Grown(2));
    }
}

std::shared_ptr<engine::Sprite> PaintNailShapeImage(NailShape shape) {
    Canvas c(kSize, kSize);
    float unitLen = UnitLength(shape);
    // The width is capped at 56, and the quotient takes over only for outlines longer than 216 /
    // 56, about 3.86 units. The longest here is Stiletto with 3.3, so all shapes are drawn equally
    // wide.
    float halfWidth = std::min(56.0f, (S - 40.0f) / unitLen);
    float length = unitLen * halfWidth;
    // Centres the nail's full height, not its base. For Stiletto the length is 184.8 and the base
    // lies at 203.6, which puts the tip at 35.6 and the cuticle end at 220.4, both 92.4 from the
    // middle.
    vec2 base(S * 0.5f, S * 0.5f + length * 0.5f - 0.30f * halfWidth);
    c.Fill(sdf::Circle(c.centre(), S * 0.47f), Paint::Radial(Hex("#fff3f7"), Hex("#ffe0ea"), c.centre(), S * 0.47f));
    PaintNail(c, shape, base, halfWidth,
              NailLook{Hex("#ffdce6"), Hex("#f6a9c2"), Hex("#e07a9e"), art::WithAlpha(Hex("#fff4f7"), 0.85f), 0.75f}, true);
    return c.ToSprite();
}

std::shared_ptr<engine::Sprite> PaintRequestNail(NailShape shape) {
    Canvas c(kSize, kSize);
    const vec4 skin = Hex("#f7c9ab"), skinShade = Hex("#e9a988");
    float unitLen = UnitLength(shape);
    // As in the bare nail's picture, the cap decides for every shape here: 179.2 / 46 allows about
    // 3.9 units.
    float halfWidth = std::min(46.0f, (S * 0.70f) / unitLen);
    float length = unitLen * halfWidth;
    // The fingertip comes up from the bottom edge; the nail sits on its end.
    vec2 base(S * 0.5f, std::min(S - 54.0f, 26.0f + length - 0.30f * halfWidth));
    float fingerR = halfWidth * 1.42f;
    // The lower end lies beyond the picture, so the finger leaves through the bottom edge with
    // straight sides and no round end shows.
    auto finger = sdf::Capsule(vec2(S * 0.5f, base.y - halfWidth * 0.9f), vec2(S * 0.5f, S + fingerR), fingerR);
    c.Shadow(finger, {0, 5}, 8, art::WithAlpha(Hex("#a0504a"), 0.25f));
    c.Fill(finger, Paint::Linear(skin, skinShade, {S * 0.5f - fingerR, 0}, {S * 0.5f + fingerR, 0}));
    c.FillClipped(sdf::Capsule(vec2(S * 0.5f - fingerR * 0.45f, base.y), vec2(S * 0.5f - fingerR * 0.45f, S), fingerR * 0.22f),
                  finger, Paint::Solid(art::WithAlpha(vec4(1), 0.28f)), {}, 6.0f);
    // A soft crease under the nail.
    c.FillClipped(sdf::Ellipse(base + vec2(0, halfWidth * 0.35f), vec2(halfWidth * 1.05f, halfWidth * 0.32f)), finger,
                  Paint::Solid(art::WithAlpha(skinShade, 0.45f)), {}, 4.0f);
    // Painted over the finished finger and without a drop shadow, because the nail lies on the
    // skin.
    PaintNail(c, shape, base, halfWidth,
              NailLook{Hex("#ff8fc0"), Hex("#ff4f95"), Hex("#d93a7c"), art::WithAlpha(Hex("#ffb3d3"), 0.6f), 0.8f}, false);
    Sparkle(c, base + vec2(halfWidth * 1.35f, -length * 0.8f), 16.0f, vec4(1));
    Sparkle(c, base + vec2(-halfWidth * 1.5f, -length * 0.55f), 10.0f, vec4(1, 1, 1, 0.9f));
    return c.ToSprite();
}

// ---- Powder tins ------------------------------------------------------------------------------

std::shared_ptr<engine::Sprite> PaintPowderTin(Powder powder) {
    Canvas c(kSize, kSize);
    const vec4 top = PowderTop(powder), bottom = PowderBottom(powder);
    const vec2 cx(S * 0.5f, 0);
    // Jar body.
    auto body = sdf::RoundBox({S * 0.5f, 158}, {80, 70}, 26);
    c.Shadow(body, {0, 8}, 9, art::WithAlpha(Hex("#7a4060"), 0.28f));
    const Box jar{{40, 80}, {216, 236}};
    c.Fill(body, Paint::Linear(art::Lighter(top, 0.08f), art::Darker(bottom, 0.08f), {0, 88}, {0, 228}), jar);
    // The powder's soft texture: a few lighter speckles.
    Lcg rng{static_cast<uint32_t>(powder) * 7919u + 17u};
    // Each speckle takes three numbers from `rng`. The glitter goes on with the same sequence, so
    // changing the count here also moves the sparkles.
    for (int i = 0; i < 26; ++i) {
        vec2 at(S * 0.5f + (rng.Next() - 0.5f) * 140.0f, 108.0f + rng.Next() * 105.0f);
        c.FillClipped(sdf::Circle(at, 2.0f + rng.Next() * 2.5f), body, Paint::Solid(art::WithAlpha(vec4(1), 0.16f)),
                      Box::Around(at, vec2(6)));
    }
    const bool glitter = powder == Powder::Copper_Glitter || powder == Powder::Diamond_Black ||
                         powder == Powder::Astral_Pink || powder == Powder::Midnight_Blue;
    if (glitter)
        for (int i = 0; i < 9; ++i) {
            // `Sparkle` does not clip to the jar, so these ranges must keep the stars inside: with
            // a size below 11 they stay within x 52 to 204, and the body spans 48 to 208.
            vec2 at(S * 0.5f + (rng.Next() - 0.5f) * 130.0f, 112.0f + rng.Next() * 95.0f);
            Sparkle(c, at, 5.0f + rng.Next() * 6.0f, art::WithAlpha(vec4(1), 0.95f));
        }
    // Glass shine.
    c.FillClipped(sdf::RoundBox({S * 0.5f - 50, 160}, {9, 50}, 9), body, Paint::Solid(art::WithAlpha(vec4(1), 0.35f)),
                  Box{{60, 100}, {100, 220}}, 3.0f);
    c.FillClipped(sdf::Circle({S * 0.5f - 50, 112}, 7), body, Paint::Solid(art::WithAlpha(vec4(1), 0.45f)),
                  Box{{60, 98}, {100, 126}}, 2.0f);
    // A cream label with a colour dot.
    auto label = sdf::RoundBox({S * 0.5f + 10, 172}, {44, 26}, 12);
    // Nearly opaque and painted after the speckles and the shine, so that it covers them.
    c.Fill(label, Paint::Solid(art::WithAlpha(Hex("#fffaf4"), 0.95f)), Box{{80, 140}, {190, 204}});
    // Shows the powder's two colours as configured, whereas the jar body is lightened at the top
    // and darkened at the bottom.
    c.Fill(sdf::Circle({S * 0.5f - 14, 172}, 11), Paint::Linear(top, bottom, {0, 161}, {0, 183}));
    c.Fill(sdf::RoundBox({S * 0.5f + 22, 166}, {18, 4}, 4), Paint::Solid(Hex("#e7c3d2")));
    c.Fill(sdf::RoundBox({S * 0.5f + 16, 179}, {12, 4}, 4), Paint::Solid(Hex("#efd6df")));
    c.Stroke(body, 3.0f, Paint::Solid(art::WithAlpha(art::Darker(bottom, 0.35f), 0.55f)), jar);
    // Lid with ridges.
    auto lid = sdf::RoundBox({S * 0.5f, 74}, {86, 28}, 14);
    // The lid spans y 46 to 102 and the body begins at 88, so the lid must come after the body to
    // hide its upper edge.
    c.Shadow(lid, {0, 5}, 5, art::WithAlpha(Hex("#7a4060"), 0.25f));
    const Box lidBox{{34, 40}, {222, 108}};
    c.Fill(lid, Paint::Linear(Hex("#ffffff"), Hex("#e6dde8"), {0, 46}, {0, 102}), lidBox);
    // Thirteen ridges 12.5 px apart reach 75 px to each side of the middle, inside the lid's half
    // width of 86.
    for (int i = -6; i <= 6; ++i) {
        float x = S * 0.5f + static_cast<float>(i) * 12.5f;
        c.FillClipped(sdf::Capsule({x, 54}, {x, 96}, 2.0f), lid, Paint::Solid(art::WithAlpha(Hex("#cbbfd0"), 0.6f)),
                      Box{{x - 4, 44}, {x + 4, 104}});
    }
    c.Fill(sdf::RoundBox({S * 0.5f, 98}, {84, 5}, 5), Paint::Linear(top, bottom, {S * 0.5f - 84, 0}, {S * 0.5f + 84, 0}));
    c.Stroke(lid, 3.0f, Paint::Solid(Hex("#c9b8cc")), lidBox);
    (void)cx;
    return c.ToSprite();
}

// `kind` names the picture in the start-up cache, which keeps it between runs (drawn from code).
template <class E, class F>
std::shared_ptr<engine::Sprite> Cached(std::map<E, std::shared_ptr<engine::Sprite>>& cache, const char* kind, E value,
                                       F&& paint) {
    // Looks in this process's map first, and only a miss goes on to the start-up cache, which is
    // handed `paint` to make the picture.
    auto it = cache.find(value);
    if (it != cache.end()) return it->second;
    // The key holds the enum's number, as in "item-tin-3", so renumbering an enum makes kept keys
    // stand for other values. `kind` must differ between pictures that share an enum.
    auto sprite = engine::CachedSprite(std::string("item-") + kind + "-" + std::to_string(static_cast<int>(value)),
                                       [paint, value] { return paint(value); });
    cache[value] = sprite;
    return sprite;
}
}  // namespace

std::vector<glm::vec2> NailOutline(NailShape shape, glm::vec2 base, float halfWidth, float scale) {
    std::vector<glm::vec2> out;
    // Turns the unit outline's y over, as the picture's y points down. With base (128, 200) and
    // half width 50, Oval's tip lands at (128, 97.5). `scale` works about `base`, so it deepens
    // the cuticle curve too.
    for (vec2 q : UnitNail(shape)) out.push_back(base + vec2(q.x * halfWidth, -q.y * halfWidth * scale));
    return out;
}

std::shared_ptr<engine::Sprite> NailShapeImage(NailShape shape) {
    static std::map<NailShape, std::shared_ptr<engine::Sprite>> cache;
    return Cached(cache, "shape", shape, PaintNailShapeImage);
}

std::shared_ptr<engine::Sprite> RequestNail(NailShape shape) {
    // Has a map of its own because `NailShapeImage` uses the same enum as key; a common map would
    // mix up the two pictures.
    static std::map<NailShape, std::shared_ptr<engine::Sprite>> cache;
    return Cached(cache, "request", shape, PaintRequestNail);
}

std::shared_ptr<engine::Sprite> PowderTin(Powder powder) {
    static std::map<Powder, std::shared_ptr<engine::Sprite>> cache;
    return Cached(cache, "tin", powder, PaintPowderTin);
}

// `false` asks for the plain edition; the Vip path in `RegisterAll` passes `true`.
std::shared_ptr<engine::Sprite> RequestAccessory(Accessory accessory) { return CharmAssets::RequestPicture(false, accessory); }

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    // Relies on the enum's values running from 0 without gaps, as do the two loops below.
    for (int i = 0; i < EnumCount<NailShape>(); ++i) {
        auto shape = static_cast<NailShape>(i);
        std::string name(EnumName(shape));
        // Only a factory is stored, so nothing is painted here. The lambda holds `shape` by value
        // because it runs after the loop has ended.
        reg.RegisterFactory<engine::Sprite>("Prefab/NailShapeImages/" + name, [shape] { return NailShapeImage(shape); });
        reg.RegisterFactory<engine::Sprite>("Prefab/CustomerRequestNails/" + name, [shape] { return RequestNail(shape); });
    }
    for (int i = 0; i < EnumCount<Powder>(); ++i) {
        auto powder = static_cast<Powder>(i);
        reg.RegisterFactory<engine::Sprite>("Prefab/PowderTins/" + std::string(EnumName(powder)),
                                            [powder] { return PowderTin(powder); });
    }
    for (int i = 0; i < EnumCount<Accessory>(); ++i) {
        auto accessory = static_cast<Accessory>(i);
        // No accessory means no picture, so neither path exists for `None`.
        if (accessory == Accessory::None) continue;
        reg.RegisterFactory<engine::Sprite>("Prefab/CustomerRequestAccessory/" + std::string(EnumName(accessory)),
                                            [accessory] { return RequestAccessory(accessory); });
        reg.RegisterFactory<engine::Sprite>("Prefab/CustomerRequestAccessory/Vip/" + std::string(EnumName(accessory)),
                                            [accessory] { return CharmAssets::RequestPicture(true, accessory); });
    }
}

}  // namespace ItemSprites
