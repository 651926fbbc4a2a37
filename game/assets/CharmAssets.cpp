/*
 * Builds small 3D charms from shared procedural pieces and turns them into scene objects and
 * pictures. A charm is chosen by a zero-based number and a vip flag: the number picks a maker from
 * a table, and the maker returns a list of parts, each with a mesh, a material and a local
 * placement. Parts keeps that list for the life of the process; Build reads it to make one child
 * object per part, and Picture reads it to draw a sprite on demand. Meshes and materials sit in
 * caches keyed by text, so equal keys give the same object and a key has to identify its shape or
 * look completely. Charms lie in the xz plane, with y as their thickness and +z towards the top of
 * the picture.
 */
#include "game/assets/CharmAssets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Sprite.h"
#include "game/assets/ModelPortrait.h"
#include "game/assets/SdfPainter.h"
#include "game/progress/ProgressUtils.h"

namespace CharmAssets {

namespace {
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;
using MeshPtr = std::shared_ptr<engine::Mesh>;
using MaterialPtr = std::shared_ptr<engine::Material>;

constexpr float kPi = 3.14159265f;

// The index is the charm's number and has to follow the order of kMakers: number 5 is "star" here
// and Star there. A list shorter than kCharmCount would still compile and leave empty names at the
// end.
const std::array<std::string_view, kCharmCount> kNames{
    "rose",    "moon",     "seashell", "strawberry", "heart", "star",      "diamond",  "pearls",
    "clover",  "rainbow",  "crown",    "lollipop",   "snowflake", "twinkle", "butterfly", "sun",
    "bow",     "teardrop", "lightning", "daisy",     "cherries",  "paw"};

// ---- Meshes and materials, made once per process --------------------------------------------

MeshPtr Keep(const std::string& key, const std::function<engine::Mesh()>& make) {
    // The key alone decides what comes back: once a key is filled, `make` is not called again,
    // even if it would build something else. Two shapes that differ therefore need two keys.
    static std::map<std::string, MeshPtr> cache;
    // A reference into a std::map stays valid while other keys are inserted, so `make` may itself
    // call Keep. If `make` throws, the slot stays null and the next call tries again.
    MeshPtr& slot = cache[key];
    if (!slot) slot = std::make_shared<engine::Mesh>(make());
    return slot;
}

MaterialPtr KeepMaterial(const std::string& key, const std::function<MaterialPtr()>& make) {
    static std::map<std::string, MaterialPtr> cache;
    // The same scheme as Keep, but the stored object is shared and mutable: changing a material
    // obtained here changes it on the other charms that use that key.
    MaterialPtr& slot = cache[key];
    if (!slot) {
        // `make` has to return a material, since its name is set straight away. The key becomes
        // part of the name, as in "Charm enamel #ff6f91".
        slot = make();
        slot->name = "Charm " + key;
    }
    return slot;
}

MaterialPtr LitMaterial(vec4 color, float gloss, float metal, vec3 emission = vec3(0.0f)) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", color);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    // A zero emission is not written at all, which leaves the material's own default for that
    // property in place.
    if (emission != vec3(0.0f)) m->SetColor("_EmissionColor", vec4(emission, 1.0f));
    return m;
}

// A candy-glossy enamel in one colour.
MaterialPtr Enamel(const char* hex) {
    // The prefix keeps finishes apart when they share a colour: #ff5c9a is used both as an enamel
    // (Heart, Crown) and as a jewel (Paw). The text of `hex` is the key, so the same colour
    // spelled differently would make a second material. Capturing the bare pointer is enough
    // because `make` runs, if at all, before KeepMaterial returns.
    return KeepMaterial(std::string("enamel ") + hex, [hex] { return LitMaterial(art::Hex(hex), 0.92f, 0.04f); });
}
// A polished gemstone: deep colour, a glint of its own.
MaterialPtr Jewel(const char* hex) {
    return KeepMaterial(std::string("jewel ") + hex, [hex] {
        const vec4 c = art::Hex(hex);
        // The glow is 16% of the stone's own colour, so it follows the hue without a second
        // constant per jewel.
        return LitMaterial(c, 0.97f, 0.2f, vec3(c) * 0.16f);
    });
}
MaterialPtr Pearl() {
    return KeepMaterial("pearl", [] { return LitMaterial(art::Hex("#fff4f0"), 0.93f, 0.12f, vec3(0.1f, 0.08f, 0.09f)); });
}
MaterialPtr Crystal() {
    return KeepMaterial("crystal", [] { return LitMaterial(art::Hex("#f4fbff"), 0.98f, 0.3f, vec3(0.16f, 0.18f, 0.2f)); });
}
MaterialPtr RoseGold() {
    return KeepMaterial("rose gold", [] { return LitMaterial(art::Hex("#ffc3b4"), 0.9f, 0.3f, vec3(0.2f, 0.11f, 0.09f)); });
}
MaterialPtr Silver() {
    return KeepMaterial("silver", [] { return LitMaterial(art::Hex("#eef1f8"), 0.92f, 0.3f, vec3(0.14f, 0.14f, 0.17f)); });
}

// Shapes lying flat in the charm's plane: outline x across, outline y towards +z. The faces
// carry a soft sheen from the upper left to the lower right (vertex colours, exactly linear
// across each face), as polished enamel and metal show it.
engine::Mesh Flat(const std::vector<vec2>& outline, float depth, float bevel) {
    engine::Mesh m = PM::Extrude({.outline = outline, .depth = depth, .bevel = bevel, .bevelSegments = 4});
    // A quarter turn about x sends outline y to +z and the extrusion axis z to -y. Makers rely on
    // this: a shape drawn pointing to +y points along +z once placed with no rotation.
    PM::Transform(m, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
    float lo = 1e9f, hi = -1e9f;
    const vec2 across = glm::normalize(vec2(0.7f, -1.0f));  // towards the lower right, seen from above
    for (const vec3& v : m.vertices) {
        // First pass: find the range of the projection on the sheen direction, so that the
        // gradient spans the whole shape whatever its size or position.
        const float t = glm::dot(vec2(v.x, v.z), across);
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    m.colors.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // t runs from 0 at the upper left to 1 at the lower right. The lower limit on the divisor
        // avoids dividing by zero when the projected range is empty.
        const float t = (glm::dot(vec2(m.vertices[i].x, m.vertices[i].z), across) - lo) / std::max(hi - lo, 1e-5f);
        // Vertex colours go from white down to (0.84, 0.8, 0.82), so the sheen can only darken the
        // material's colour, by at most a fifth in a channel.
        m.colors[i] = vec4(glm::mix(vec3(1.0f), vec3(0.84f, 0.8f, 0.82f), t), 1.0f);
    }
    return m;
}

std::vector<vec2> Circle(float r, int segments = 40) { return PM::EllipseOutline({r, r}, segments); }
std::vector<vec2> Ellipse(vec2 r, int segments = 40) { return PM::EllipseOutline(r, segments); }

// The outline of a shape that every ray from `centre` leaves once (a star-shaped region), given
// by its signed distance (negative inside): `count` points found along evenly turned rays.
std::vector<vec2> Contour(const std::function<float(vec2)>& sdf, vec2 centre, float reach, int count) {
    std::vector<vec2> pts;
    // `centre` has to lie inside the shape and `reach` beyond its edge along each ray, or the
    // search below has no crossing to close in on. The points come out anticlockwise, starting
    // from +x.
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        const vec2 dir(std::cos(a), std::sin(a));
        float lo = 0.0f, hi = reach;
        // Bisection: `lo` stays at a distance found inside and `hi` at one found outside. Thirty
        // halvings bring a reach of 1.5 down to about 1.4e-9, finer than a float can resolve at
        // this scale.
        for (int k = 0; k < 30; ++k) {
            const float mid = 0.5f * (lo + hi);
            (sdf(centre + dir * mid) < 0.0f ? lo : hi) = mid;
        }
        pts.push_back(centre + dir * lo);
    }
    return pts;
}

// A heart with its lobes towards +y and a rounded point towards -y, `s` high (and a little
// wider), centred on the origin.
std::vector<vec2> HeartOutline(float s) {
    auto heart = [](vec2 p) {  // a heart from its point at the origin to about 1.08 up
        // Folding x makes the heart symmetric, so the cases below need to handle the right half
        // only.
        p.x = std::abs(p.x);
        auto dot2 = [](vec2 v) { return glm::dot(v, v); };
        // Beyond the line x + y = 1 the nearest edge is the lobe, a circle round (0.25, 0.75) with
        // radius sqrt(2)/4, about 0.354.
        if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
        // Below that line the nearest edge is either the notch at (0, 1) or the straight side
        // along x = y, whose closest point has both coordinates equal to (x + y) / 2. The max
        // stops that point at the tip. At (0, 0.5) the distances are 0.5 and 0.354, and since x <
        // y the result is -0.354, inside.
        const float d = std::sqrt(std::min(dot2(p - vec2(0.0f, 1.0f)), dot2(p - 0.5f * std::max(p.x + p.y, 0.0f))));
        return p.x - p.y < 0.0f ? -d : d;
    };
    const float round = 0.09f;  // the point and the lobes softened by this much
    // Subtracting from a signed distance moves the edge outwards, which rounds the point at the
    // origin into an arc of radius 0.09. The start (0, 0.5) is well inside and 1.5 reaches past
    // the outline, as Contour needs.
    std::vector<vec2> pts = Contour([&](vec2 p) { return heart(p) - round; }, {0.0f, 0.5f}, 1.5f, 96);
    float lo = 1e9f, hi = -1e9f;
    for (const vec2& p : pts) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // Only y needs centring because the shape is symmetric in x. Both axes share one factor, which
    // keeps the proportions: the unscaled height is about 1.28, so s = 0.9 scales by about 0.70.
    for (vec2& p : pts) p = (p - vec2(0.0f, 0.5f * (lo + hi))) * (s / (hi - lo));
    return pts;
}

// The polygon with every corner replaced by an arc of radius r (less where its edges are short),
// so that a bevel narrower than r rounds it without folding over itself.
std::vector<vec2> RoundCorners(const std::vector<vec2>& poly, float r, int segments = 6) {
    std::vector<vec2> out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo wraps round the closed polygon, so the first and last points are neighbours.
        // Adjacent points must differ, as both edges at the corner are normalised next.
        const vec2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
        const vec2 d1 = glm::normalize(a - b), d2 = glm::normalize(c - b);
        // The clamp keeps rounding errors from pushing the dot product outside the domain of acos,
        // which would give NaN.
        const float theta = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        // On a nearly straight run d1 + d2 is close to zero and has no usable direction, so the
        // point is kept as it is.
        if (theta > kPi - 0.02f) {  // no corner to speak of
            out.push_back(b);
            continue;
        }
        // `t` is how far from the corner the arc touches each edge. At a right angle tan(45°) is
        // 1, so r = 0.07 gives t = 0.07, and the centre lies 0.07 / sin(45°), about 0.099, from
        // the corner.
        float t = r / std::tan(theta * 0.5f);
        // Each corner may use at most 45% of its shorter edge. The two corners on one edge then
        // take 90% at most, so their arcs cannot overlap.
        t = std::min(t, 0.45f * std::min(glm::length(a - b), glm::length(c - b)));
        // The radius is worked out again from the limited `t`; with the requested r the arc would
        // no longer meet the edges where they touch.
        const float radius = t * std::tan(theta * 0.5f);
        const vec2 centre = b + glm::normalize(d1 + d2) * (radius / std::sin(theta * 0.5f));
        const vec2 from = b + d1 * t, to = b + d2 * t;
        const float a0 = std::atan2(from.y - centre.y, from.x - centre.x);
        // The difference of two atan2 values can be off by a full turn. Bringing it into -pi to pi
        // makes the arc take the short way round, whichever way the corner bends, so hollow
        // corners work as well.
        float sweep = std::atan2(to.y - centre.y, to.x - centre.x) - a0;
        while (sweep > kPi) sweep -= 2.0f * kPi;
        while (sweep < -kPi) sweep += 2.0f * kPi;
        // Both ends are included, so a rounded corner becomes segments + 1 points, seven by
        // default.
        for (int k = 0; k <= segments; ++k) {
            const float ang = a0 + sweep * static_cast<float>(k) / static_cast<float>(segments);
            out.push_back(centre + radius * vec2(std::cos(ang), std::sin(ang)));
        }
    }
    return out;
}

// A star with a tip towards +y and rounded tips and valleys.
std::vector<vec2> StarOutline(float outer, float inner, int points = 5) {
    std::vector<vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The added quarter turn puts point 0, an outer one, on +y. Outer and inner points then
        // alternate, 36 degrees apart for a five-pointed star.
        const float a = kPi * static_cast<float>(i) / static_cast<float>(points) + kPi * 0.5f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // The rounding scales with the star, so large and small stars keep the same character: outer =
    // 0.5 asks for a radius of 0.08.
    return RoundCorners(pts, outer * 0.16f);
}

// A crescent moon with its horns towards +x: a band round the left of an arc, widest in the
// middle, with rounded horn tips (wide enough for the bevel).
std::vector<vec2> CrescentOutline(float r) {
    const float radius = 0.66f * r, tip = 0.12f * r, belly = 0.3f * r;
    // Angles are measured from +x, so the arc runs through 180 degrees and leaves a 124 degree
    // opening on the right.
    const float from = glm::radians(62.0f), to = glm::radians(298.0f);
    auto centre = [&](float t) {
        const float a = from + (to - from) * t;
        return vec2(radius * std::cos(a), radius * std::sin(a));
    };
    auto width = [&](float t) { return tip + belly * std::pow(std::sin(kPi * t), 0.8f); };
    const int steps = 40;
    std::vector<vec2> pts;
    for (int i = 0; i <= steps; ++i) {  // the outer rim, from the upper horn round the left
        const float t = static_cast<float>(i) / steps;
        pts.push_back(centre(t) * ((radius + width(t)) / radius));
    }
    for (int i = 1; i < 8; ++i) {  // the lower horn's round tip
        const float a = to + kPi * static_cast<float>(i) / 8.0f;
        pts.push_back(centre(1.0f) + vec2(std::cos(a), std::sin(a)) * tip);
    }
    for (int i = steps; i >= 0; --i) {  // the inner rim, back up
        const float t = static_cast<float>(i) / steps;
        pts.push_back(centre(t) * ((radius - width(t)) / radius));
    }
    for (int i = 1; i < 8; ++i) {  // the upper horn's round tip
        const float a = from + kPi + kPi * static_cast<float>(i) / 8.0f;
        pts.push_back(centre(0.0f) + vec2(std::cos(a), std::sin(a)) * tip);
    }
    return pts;
}

// A four-pointed twinkle with hollow sides, a point towards +y.
std::vector<vec2> TwinkleOutline(float r) {
    std::vector<vec2> pts;
    for (int i = 0; i < 8; ++i) {
        const float a = kPi * 0.25f * static_cast<float>(i) + kPi * 0.5f;
        // The four hollows sit at a fifth of the tip radius, halfway between the tips at 45
        // degrees.
        const float len = i % 2 == 0 ? r : r * 0.2f;
        pts.push_back({len * std::cos(a), len * std::sin(a)});
    }
    return RoundCorners(pts, r * 0.1f, 8);
}

// A faceted stone: pavilion below, flat table on top; `r` across, `h` high, bottom at y = 0.
engine::Mesh Faceted(float r, float h, int facets) {
    // The profile goes up from the bottom point to the widest ring at 45% of the height, then in
    // to a table with 62% of the radius, and closes on the axis so the top is solid.
    return PM::Lathe({.profile = {{0.0f, 0.0f}, {r, h * 0.45f}, {r * 0.62f, h}, {0.0f, h}}, .segments = facets, .creaseAngle = 20.0f});
}

// One unit across and centred on its origin, so a part's scale is directly its size on each axis;
// uneven scales make the ellipsoids used for petals, clouds and toes.
MeshPtr Ball() { return Keep("ball", [] { return PM::Sphere({.radius = 0.5f, .segments = 36, .rings = 18}); }); }
// Also one unit across, but with its origin at the bottom and 0.42 high. A stone of diameter d
// therefore fills the height from its position up to 0.42 d above it, while a bead extends d / 2
// both ways.
MeshPtr Gem() { return Keep("gem", [] { return Faceted(0.5f, 0.42f, 8); }); }
MeshPtr Disc(float r, float depth) {
    // The dimensions are the key, so equal discs share a mesh across charms. to_string writes six
    // decimals, and sizes that differ by less than that would share one too.
    return Keep("disc " + std::to_string(r) + " " + std::to_string(depth),
                [r, depth] { return Flat(Circle(r), depth, depth * 0.4f); });
}
MeshPtr Oval(vec2 radii, float depth) {
    return Keep("oval " + std::to_string(radii.x) + " " + std::to_string(radii.y) + " " + std::to_string(depth),
                [radii, depth] { return Flat(Ellipse(radii), depth, depth * 0.4f); });
}
MeshPtr Tube(const std::string& key, std::vector<vec3> path, float radius) {
    // `path` and `radius` are not part of the key. A caller that reuses a key with another path
    // gets the tube made first.
    return Keep("tube " + key, [path = std::move(path), radius] { return PM::Tube({.path = path, .radius = radius, .sides = 14}); });
}

// Positive angles turn +z towards +x, the same convention as Around. Passing one angle to both
// places a piece on a ring and points its +z outwards, which is how petals, rays and arms are laid
// out.
quat Turn(float degrees) { return glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f)); }
// A point at `radius` from the centre in the direction a yaw of `degrees` turns +z to.
vec3 Around(float degrees, float radius, float y = 0.0f) {
    const float a = glm::radians(degrees);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

// A charm's pieces as they are added.
struct Model {
    std::vector<CharmPart> parts;
    // Only the shared pointers are kept, so repeated parts cost a placement and not another mesh.
    // The scale is applied first, then the rotation, then the offset.
    Model& Add(MeshPtr mesh, MaterialPtr material, vec3 at = vec3(0.0f), quat rotation = quat(1, 0, 0, 0), vec3 scale = vec3(1.0f)) {
        parts.push_back({std::move(mesh), std::move(material), at, rotation, scale});
        return *this;
    }
    // A round bead (pearl, seed, gem cabochon) of diameter d.
    Model& Bead(MaterialPtr material, vec3 at, float d) { return Add(Ball(), std::move(material), at, quat(1, 0, 0, 0), vec3(d)); }
    // A faceted stone of diameter d, table up.
    Model& Stone(MaterialPtr material, vec3 at, float d) { return Add(Gem(), std::move(material), at, Turn(22.5f), vec3(d)); }
};

// ---- The charms ------------------------------------------------------------------------------

Model Rose(bool vip) {
    Model m;
    MaterialPtr petal = vip ? Jewel("#e0115f") : Enamel("#ff6f91");
    MaterialPtr inner = vip ? Jewel("#ff3d7f") : Enamel("#ff8fab");
    MaterialPtr leaf = vip ? Gold() : Enamel("#4cc26a");
    auto leafMesh = Keep("rose leaf", [] { return Flat(PM::SmoothClosedOutline({{0, -0.2f}, {0.1f, 0}, {0, 0.2f}, {-0.1f, 0}}, 6), 0.08f, 0.03f); });
    // The leaves sit 48 degrees either side of straight down, at 132 and 228 degrees, and point
    // outwards.
    for (float side : {-1.0f, 1.0f}) m.Add(leafMesh, leaf, Around(180.0f + side * 48.0f, 0.38f, -0.02f), Turn(180.0f + side * 48.0f));
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        m.Add(Ball(), petal, Around(a, 0.25f, 0.02f), Turn(a), {0.34f, 0.16f, 0.26f});
    }
    for (int i = 0; i < 5; ++i) {
        // Half a step of 36 degrees sets the inner petals over the gaps of the outer ring. They
        // are also nearer the centre and higher, which builds up the bloom.
        const float a = 72.0f * static_cast<float>(i) + 36.0f;
        m.Add(Ball(), inner, Around(a, 0.13f, 0.08f), Turn(a), {0.25f, 0.2f, 0.19f});
    }
    m.Bead(petal, {0.0f, 0.12f, 0.0f}, 0.2f);
    if (vip) {
        m.Stone(Crystal(), {0.0f, 0.16f, 0.0f}, 0.16f);
    } else {
        m.Add(Keep("rose swirl", [] { return PM::Torus({.radius = 0.055f, .tubeRadius = 0.022f}); }), Enamel("#e04670"),
              {0.0f, 0.21f, 0.0f});
    }
    return m;
}

Model Moon(bool vip) {
    Model m;
    m.Add(Keep("crescent", [] { return Flat(CrescentOutline(0.5f), 0.2f, 0.05f); }), vip ? Silver() : Gold(), {0.04f, 0.0f, 0.0f});
    // Rainbow uses this key too and asks for the same outline, depth and bevel. Whichever charm is
    // built first makes the mesh, so the two calls have to be changed together.
    auto star = Keep("small star", [] { return Flat(StarOutline(0.16f, 0.075f), 0.1f, 0.04f); });
    m.Add(star, vip ? Gold() : Enamel("#fff7d6"), {0.2f, 0.02f, 0.02f}, Turn(12.0f));
    if (vip)
        for (float a : {140.0f, 180.0f, 220.0f}) {
            const float r = glm::radians(a);
            // These angles are measured from +x, unlike those of Around. The 0.04 repeats the
            // crescent's own x offset, so the stones follow it: at 180 degrees x is -0.36 + 0.04 =
            // -0.32.
            m.Stone(Crystal(), {0.36f * std::cos(r) + 0.04f, 0.1f, 0.36f * std::sin(r)}, 0.12f);
        }
    return m;
}

Model Seashell(bool vip) {
    Model m;
    auto shell = Keep("shell", [] {
        std::vector<vec2> pts;
        for (int i = 0; i <= 48; ++i) {
            const float t = static_cast<float>(i) / 48.0f;
            const float a = glm::radians(160.0f - 140.0f * t);
            // abs(sin) over seven half waves gives seven scallops. Each covers 20 of the fan's 140
            // degrees and adds up to 0.045 to the rim.
            const float r = 0.6f + 0.045f * std::abs(std::sin(t * kPi * 7.0f));
            pts.push_back(vec2(r * std::cos(a), r * std::sin(a) - 0.3f));
        }
        pts.push_back({0.11f, -0.38f});
        pts.push_back({-0.11f, -0.38f});
        // The fan was walked clockwise, from 160 down to 20 degrees and then along the hinge.
        // Reversing makes it anticlockwise, as Contour and StarOutline produce their points.
        std::reverse(pts.begin(), pts.end());
        return Flat(pts, 0.18f, 0.07f);
    });
    m.Add(shell, vip ? RoseGold() : Enamel("#ffc4a8"));
    MaterialPtr ridge = vip ? Gold() : Enamel("#ffe3d6");
    for (int i = 0; i < 7; ++i) {
        // The ridges run from 150 to 30 degrees in steps of 20, which are the middles of the seven
        // scallops, so changing the number of either means changing both. They start from the
        // fan's own centre at z = -0.3.
        const float a = glm::radians(150.0f - 120.0f * static_cast<float>(i) / 6.0f);
        const vec3 from(0.0f, 0.09f, -0.3f), to(0.52f * std::cos(a), 0.09f, 0.52f * std::sin(a) - 0.3f);
        m.Add(Tube("shell ridge " + std::to_string(i), {from, (from + to) * 0.5f + vec3(0, 0.015f, 0), to}, 0.024f), ridge);
    }
    m.Add(Keep("shell hinge", [] { return Flat(PM::RoundedRectOutline({0.3f, 0.12f}, 0.05f), 0.14f, 0.05f); }),
          vip ? Gold() : Enamel("#ffb08f"), {0.0f, 0.0f, -0.38f});
    if (vip) m.Bead(Pearl(), {0.0f, 0.16f, -0.06f}, 0.24f);
    return m;
}

Model Strawberry(bool vip) {
    Model m;
    auto body = Keep("strawberry", [] {
        return Flat(PM::SmoothClosedOutline({{0, -0.5f}, {0.3f, -0.22f}, {0.42f, 0.14f}, {0.26f, 0.34f}, {0, 0.3f},
                                             {-0.26f, 0.34f}, {-0.42f, 0.14f}, {-0.3f, -0.22f}},
                                            8),
                    0.26f, 0.11f);
    });
    m.Add(body, vip ? Jewel("#e8163c") : Enamel("#ff3b57"), {0.0f, 0.0f, -0.06f});
    const vec2 seeds[] = {{-0.2f, 0.05f}, {0.0f, 0.12f}, {0.2f, 0.05f}, {-0.12f, -0.14f}, {0.12f, -0.14f}, {0.0f, -0.32f}, {-0.26f, -0.06f}, {0.26f, -0.06f}};
    for (vec2 s : seeds) {
        // The -0.06 matches the body's z offset, which lets the seed table use the body outline's
        // own coordinates.
        if (vip) m.Stone(Crystal(), {s.x, 0.12f, s.y - 0.06f}, 0.07f);
        else m.Add(Ball(), Enamel("#ffe27a"), {s.x, 0.12f, s.y - 0.06f}, Turn(0.0f), {0.05f, 0.03f, 0.075f});
    }
    // A turn of 36 degrees, half the spacing of the five tips, brings a valley to +z, where the
    // stem comes out.
    m.Add(Keep("strawberry leaves", [] { return Flat(StarOutline(0.24f, 0.1f), 0.08f, 0.03f); }), vip ? Gold() : Enamel("#45bf66"),
          {0.0f, 0.1f, 0.26f}, Turn(36.0f));
    m.Add(Tube("strawberry stem", {{0.0f, 0.13f, 0.28f}, {0.02f, 0.16f, 0.38f}, {0.06f, 0.16f, 0.45f}}, 0.03f),
          vip ? Gold() : Enamel("#3a9c52"));
    return m;
}

Model Heart(bool vip) {
    Model m;
    m.Add(Keep("heart", [] { return Flat(HeartOutline(0.9f), 0.26f, 0.1f); }), vip ? RoseGold() : Enamel("#ff5c9a"),
          {0.0f, 0.0f, -0.02f});
    m.Add(Keep("inner heart", [] { return Flat(HeartOutline(0.55f), 0.1f, 0.04f); }), vip ? Jewel("#e3124f") : Enamel("#ff9cc4"),
          {0.0f, 0.12f, 0.02f});
    if (vip) m.Stone(Crystal(), {-0.1f, 0.18f, 0.16f}, 0.12f);
    return m;
}

Model Star(bool vip) {
    Model m;
    // The regular star is gold; its VIP edition is paved crystal round a gold-set stone.
    m.Add(Keep("star", [] { return Flat(StarOutline(0.56f, 0.27f), 0.24f, 0.1f); }), vip ? Jewel("#d9ccff") : Gold());
    if (vip) {
        m.Add(Disc(0.14f, 0.08f), Gold(), {0.0f, 0.1f, 0.0f});
        m.Stone(Jewel("#ff3d7f"), {0.0f, 0.12f, 0.0f}, 0.2f);
        // Multiples of 72 degrees match the star's tips, since its first tip points to +z. At
        // radius 0.34 the stones lie on the arms, inside the outer 0.56.
        for (int i = 0; i < 5; ++i) m.Stone(Crystal(), Around(72.0f * static_cast<float>(i), 0.34f, 0.09f), 0.09f);
    }
    return m;
}

Model Diamond(bool vip) {
    Model m;
    // Scaled by 0.96 the gem is about 0.40 high, from y = -0.16 to 0.24. Its widest ring lies near
    // y = 0.02, the height at which the VIP beads grip it.
    m.Add(Gem(), vip ? Crystal() : Jewel("#9fdcff"), {0.0f, -0.16f, 0.0f}, Turn(22.5f), vec3(0.96f));
    if (vip) {
        m.Add(Keep("setting", [] { return PM::Torus({.radius = 0.45f, .tubeRadius = 0.045f}); }), Gold(), {0.0f, -0.04f, 0.0f});
        for (int i = 0; i < 4; ++i) m.Bead(Gold(), Around(45.0f + 90.0f * static_cast<float>(i), 0.43f, 0.02f), 0.11f);
    }
    return m;
}

Model Pearls(bool vip) {
    Model m;
    if (!vip) {
        m.Bead(Pearl(), {-0.34f, 0.15f, 0.0f}, 0.42f);
        m.Bead(Pearl(), {0.0f, 0.17f, 0.06f}, 0.48f);
        m.Bead(Pearl(), {0.34f, 0.15f, 0.0f}, 0.42f);
        return m;
    }
    // A graduated arc of five pearls on gold beads.
    const float sizes[] = {0.24f, 0.3f, 0.36f, 0.3f, 0.24f};
    for (int i = 0; i < 5; ++i) {
        const float a = -60.0f + 30.0f * static_cast<float>(i);
        // The pearls span -60 to 60 degrees, with the largest in the middle. Moving the ring by
        // -0.22 centres the arc better on the charm: the middle pearl lands at z = 0.18 and the
        // end ones at -0.02.
        m.Bead(Pearl(), Around(a, 0.4f, 0.12f) - vec3(0, 0, 0.22f), sizes[i]);
        // A gold bead goes halfway between neighbours, hence the 15 degrees and one bead fewer
        // than pearls.
        if (i < 4) m.Bead(Gold(), Around(a + 15.0f, 0.41f, 0.08f) - vec3(0, 0, 0.22f), 0.09f);
    }
    m.Stone(Crystal(), {0.0f, 0.18f, -0.28f}, 0.14f);
    return m;
}

Model Clover(bool vip) {
    Model m;
    auto leaf = Keep("clover leaf", [] { return Flat(HeartOutline(0.46f), 0.16f, 0.06f); });
    MaterialPtr green = vip ? Jewel("#10a35a") : Enamel("#39c16c");
    for (int i = 0; i < 4; ++i) {
        // Starting at 45 degrees leaves the straight-down direction free between two leaves, where
        // the stem begins.
        const float a = 45.0f + 90.0f * static_cast<float>(i);
        m.Add(leaf, green, Around(a, 0.03f, 0.0f), Turn(a));
    }
    m.Add(Tube("clover stem", {{0.0f, 0.0f, 0.0f}, {0.06f, 0.0f, -0.3f}, {0.16f, 0.0f, -0.5f}}, 0.035f), vip ? Gold() : Enamel("#2f9e55"));
    if (vip) m.Stone(Crystal(), {0.0f, 0.1f, 0.0f}, 0.15f);
    else m.Bead(Enamel("#8be3a6"), {0.0f, 0.07f, 0.0f}, 0.1f);
    return m;
}

Model Rainbow(bool vip) {
    Model m;
    const char* colours[] = {"#ff5a6e", "#ffc93c", "#5ab8ff"};
    const char* jewels[] = {"#e8163c", "#ffb000", "#2f6bff"};
    const float radii[] = {0.42f, 0.32f, 0.22f};
    for (int k = 0; k < 3; ++k) {
        std::vector<vec3> path;
        for (int i = 0; i <= 24; ++i) {
            const float a = kPi * static_cast<float>(i) / 24.0f;
            path.push_back({radii[k] * std::cos(a), 0.0f, radii[k] * std::sin(a) - 0.14f});
        }
        // The path depends on the band and not on the edition, so the band number is enough as a
        // key. Bands are 0.1 apart and 0.11 thick, so neighbours overlap slightly and show no gap.
        m.Add(Tube("rainbow " + std::to_string(k), path, 0.055f), vip ? Jewel(jewels[k]) : Enamel(colours[k]));
    }
    for (float side : {-1.0f, 1.0f}) {
        const vec3 at(side * 0.32f, 0.02f, -0.2f);
        MaterialPtr cloud = vip ? Pearl() : Enamel("#ffffff");
        m.Add(Ball(), cloud, at, Turn(0.0f), {0.2f, 0.13f, 0.16f});
        m.Add(Ball(), cloud, at + vec3(side * 0.1f, -0.01f, -0.02f), Turn(0.0f), {0.15f, 0.11f, 0.13f});
        m.Add(Ball(), cloud, at + vec3(-side * 0.1f, -0.01f, -0.03f), Turn(0.0f), {0.14f, 0.1f, 0.12f});
    }
    if (vip) m.Add(Keep("small star", [] { return Flat(StarOutline(0.16f, 0.075f), 0.1f, 0.04f); }), Gold(), {0.0f, 0.05f, 0.38f});
    return m;
}

Model Crown(bool vip) {
    Model m;
    auto crown = Keep("crown", [] {
        std::vector<vec2> pts{{-0.46f, -0.3f}, {0.46f, -0.3f}, {0.52f, 0.3f}, {0.26f, 0.06f}, {0.0f, 0.38f}, {-0.26f, 0.06f}, {-0.52f, 0.3f}};
        return Flat(RoundCorners(pts, 0.07f), 0.2f, 0.06f);
    });
    m.Add(crown, Gold(), {0.0f, 0.0f, -0.04f});
    // Set 0.02 beyond the outline's peaks after the crown's own -0.04 shift: the middle peak at
    // 0.38 becomes 0.34 and its bead sits at 0.36.
    const vec3 tips[] = {{-0.5f, 0.08f, 0.28f}, {0.0f, 0.08f, 0.36f}, {0.5f, 0.08f, 0.28f}};
    for (const vec3& t : tips) {
        if (vip) m.Stone(Jewel("#ff3d7f"), t, 0.15f);
        else m.Bead(Enamel("#ff5c9a"), t, 0.15f);
    }
    if (vip) {
        m.Stone(Jewel("#2f6bff"), {0.0f, 0.1f, -0.1f}, 0.2f);
        for (float x : {-0.28f, 0.28f}) m.Bead(Pearl(), {x, 0.1f, -0.2f}, 0.11f);
    } else {
        m.Bead(Enamel("#7fd3ff"), {0.0f, 0.09f, -0.1f}, 0.17f);
    }
    return m;
}

Model Lollipop(bool vip) {
    Model m;
    m.Add(Disc(0.34f, 0.16f), vip ? Jewel("#b06bff") : Enamel("#ff7eb6"), {0.0f, 0.0f, 0.12f});
    std::vector<vec3> spiral;
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        // The spiral makes 2.4 turns while its radius grows from 0.03 to 0.29. With the tube's
        // 0.028 it ends at about 0.318, within the disc's 0.34. The 0.12 in z is the disc's
        // offset.
        const float a = t * 2.4f * 2.0f * kPi;
        const float r = 0.03f + 0.26f * t;
        spiral.push_back({r * std::cos(a), 0.085f, r * std::sin(a) + 0.12f});
    }
    m.Add(Tube("lollipop swirl", spiral, 0.028f), vip ? Gold() : Enamel("#ffffff"));
    m.Add(Keep("lollipop stick", [] {
              engine::Mesh stick = PM::Capsule({.radius = 0.05f, .height = 0.42f});
              // This lays the capsule's y axis along +z, in the plane of the charm. It is done
              // inside the maker, so the cached mesh is already turned and the part needs no
              // rotation.
              PM::Transform(stick, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
              return stick;
          }),
          vip ? Gold() : Enamel("#fff4e6"), {0.0f, -0.02f, -0.36f});
    if (vip) m.Stone(Crystal(), {0.0f, 0.11f, 0.12f}, 0.1f);
    return m;
}

Model Snowflake(bool vip) {
    Model m;
    MaterialPtr ice = vip ? Silver() : Enamel("#cdeeff");
    auto arm = Keep("snow arm", [] { return Flat(PM::RoundedRectOutline({0.09f, 0.44f}, 0.04f), 0.1f, 0.035f); });
    auto twig = Keep("snow twig", [] { return Flat(PM::RoundedRectOutline({0.06f, 0.16f}, 0.03f), 0.08f, 0.025f); });
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i);
        m.Add(arm, ice, Around(a, 0.24f), Turn(a));
        // Twigs branch from both sides of an arm: 9 degrees off its line and turned 45 degrees
        // from it, pointing outwards.
        for (float side : {-1.0f, 1.0f}) m.Add(twig, ice, Around(a + side * 9.0f, 0.33f, 0.005f), Turn(a + side * 45.0f));
        if (vip) m.Stone(Crystal(), Around(a, 0.47f, 0.04f), 0.09f);
    }
    if (vip) m.Stone(Crystal(), {0.0f, 0.06f, 0.0f}, 0.22f);
    else m.Add(Keep("snow heart", [] { return Faceted(0.12f, 0.1f, 6); }), Enamel("#a8dcff"), {0.0f, 0.0f, 0.0f}, Turn(30.0f));
    return m;
}

Model Twinkle(bool vip) {
    Model m;
    m.Add(Keep("twinkle", [] { return Flat(TwinkleOutline(0.48f), 0.2f, 0.07f); }), vip ? Jewel("#a78bfa") : Enamel("#c9a6ff"),
          {-0.06f, 0.0f, -0.04f});
    auto small = Keep("small twinkle", [] { return Flat(TwinkleOutline(0.17f), 0.1f, 0.035f); });
    m.Add(small, vip ? Gold() : Enamel("#ffffff"), {0.34f, 0.02f, 0.32f});
    if (vip) {
        // The same mesh is reused at 70% size, so the second small star needs no key of its own.
        m.Add(small, Gold(), {-0.36f, 0.02f, 0.34f}, Turn(0.0f), vec3(0.7f));
        m.Stone(Crystal(), {-0.06f, 0.1f, -0.04f}, 0.16f);
    }
    return m;
}

Model Butterfly(bool vip) {
    Model m;
    MaterialPtr upper = vip ? Jewel("#3a6dff") : Enamel("#b48cff");
    MaterialPtr lower = vip ? Jewel("#6f9bff") : Enamel("#d9bfff");
    for (float side : {-1.0f, 1.0f}) {
        m.Add(Oval({0.24f, 0.19f}, 0.12f), upper, {side * 0.24f, 0.0f, 0.13f}, Turn(side * 30.0f));
        m.Add(Oval({0.16f, 0.13f}, 0.1f), lower, {side * 0.18f, 0.0f, -0.19f}, Turn(-side * 25.0f));
        if (vip) m.Stone(Crystal(), {side * 0.28f, 0.08f, 0.16f}, 0.1f);
        else m.Add(Disc(0.06f, 0.04f), Enamel("#ffffff"), {side * 0.28f, 0.06f, 0.16f});
        // The two paths mirror each other, so each side needs its own key; with one key the second
        // antenna would come out on top of the first. The bead below sits on the path's last
        // point.
        m.Add(Tube(side < 0 ? "antenna l" : "antenna r", {{side * 0.02f, 0.06f, 0.22f}, {side * 0.07f, 0.07f, 0.36f}, {side * 0.14f, 0.07f, 0.44f}}, 0.016f),
              vip ? Gold() : Enamel("#6a4a8e"));
        m.Bead(vip ? Gold() : Enamel("#6a4a8e"), {side * 0.14f, 0.07f, 0.44f}, 0.05f);
    }
    m.Add(Keep("butterfly body", [] {
              engine::Mesh b = PM::Capsule({.radius = 0.05f, .height = 0.5f});
              PM::Transform(b, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
              return b;
          }),
          vip ? Gold() : Enamel("#6a4a8e"), {0.0f, 0.05f, 0.0f});
    return m;
}

Model Sun(bool vip) {
    Model m;
    auto ray = Keep("sun ray", [] { return Flat(RoundCorners({{-0.08f, -0.08f}, {0.08f, -0.08f}, {0.0f, 0.13f}}, 0.045f), 0.12f, 0.035f); });
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i) + 22.5f;
        // With its base at -0.08 a ray starts 0.29 from the centre, just outside the disc's 0.28.
        m.Add(ray, vip ? Gold() : Enamel("#ff9f1c"), Around(a, 0.37f), Turn(a));
    }
    m.Add(Disc(0.28f, 0.2f), vip ? Jewel("#ffb000") : Enamel("#ffc93c"));
    m.Add(Disc(0.17f, 0.06f), vip ? Gold() : Enamel("#ffe27a"), {0.0f, 0.1f, 0.0f});
    if (vip) m.Stone(Crystal(), {0.0f, 0.13f, 0.0f}, 0.16f);
    return m;
}

Model Bow(bool vip) {
    Model m;
    auto loop = Keep("bow loop", [] { return Flat(PM::SmoothClosedOutline({{0, 0}, {0.5f, 0.32f}, {0.55f, -0.28f}}, 8), 0.18f, 0.07f); });
    auto tail = Keep("bow tail", [] { return Flat(PM::SmoothClosedOutline({{-0.06f, 0.12f}, {0.06f, 0.12f}, {0.08f, -0.16f}, {0.0f, -0.1f}, {-0.08f, -0.16f}}, 4), 0.1f, 0.035f); });
    MaterialPtr ribbon = vip ? Gold() : Enamel("#7cc4ff");
    m.Add(loop, ribbon, {0.0f, 0.02f, 0.05f});
    // The second loop is the first after a half turn, not a mirror image: the outline point (0.5,
    // 0.32) lands at (-0.5, -0.32) relative to the knot.
    m.Add(loop, ribbon, {0.0f, 0.02f, 0.05f}, Turn(180.0f));
    for (float side : {-1.0f, 1.0f}) m.Add(tail, ribbon, {side * 0.13f, -0.02f, -0.27f}, Turn(side * 28.0f));
    if (vip) m.Bead(Pearl(), {0.0f, 0.1f, 0.04f}, 0.26f);
    else m.Add(Keep("bow knot", [] { return PM::RoundedBox({.size = {0.18f, 0.16f, 0.2f}, .radius = 0.07f, .segments = 5}); }),
               Enamel("#a7d8ff"), {0.0f, 0.05f, 0.04f});
    return m;
}

Model Teardrop(bool vip) {
    Model m;
    // A pear cut: a round stone drawn out to a point towards +z.
    auto pear = [](vec3 p) {
        // Only the half towards +z is narrowed, and with the square of t, so the sides leave the
        // round part without a kink. The stone's edge at z = 0.38 keeps about 39% of its width and
        // moves to z = 0.49. The stretch by 1.3 applies to both halves.
        const float t = std::clamp(p.z / 0.42f, 0.0f, 1.0f);
        return vec3(p.x * (1.0f - 0.75f * t * t), p.y, p.z * 1.3f);
    };
    m.Add(Keep("drop", [pear] {
              engine::Mesh stone = Faceted(0.38f, 0.34f, 12);
              PM::Deform(stone, pear);
              return stone;
          }),
          vip ? Jewel("#0fb37a") : Jewel("#2fcf8f"), {0.0f, -0.14f, -0.12f});
    m.Add(Keep("bail", [] { return PM::Torus({.radius = 0.07f, .tubeRadius = 0.028f}); }), Gold(), {0.0f, 0.0f, 0.46f});
    if (vip) {
        m.Add(Keep("drop bezel", [pear] {
                  // The ring goes through the same deformation as the stone and gets the same z
                  // offset, so it follows the pear outline just outside it. Changing `pear`
                  // changes both.
                  engine::Mesh ring = PM::Torus({.radius = 0.39f, .tubeRadius = 0.035f, .segments = 64});
                  PM::Deform(ring, pear);
                  return ring;
              }),
              Gold(), {0.0f, -0.02f, -0.12f});
        for (vec3 at : {vec3(-0.3f, 0.02f, -0.28f), vec3(0.3f, 0.02f, -0.28f), vec3(0.0f, 0.02f, -0.46f)}) m.Stone(Crystal(), at, 0.1f);
    }
    return m;
}

Model Lightning(bool vip) {
    Model m;
    m.Add(Keep("bolt", [] {
              std::vector<vec2> pts{{-0.14f, 0.5f}, {0.28f, 0.5f}, {0.06f, 0.1f}, {0.3f, 0.1f}, {-0.18f, -0.52f}, {-0.02f, -0.04f}, {-0.26f, -0.04f}};
              return Flat(RoundCorners(pts, 0.08f), 0.2f, 0.06f);
          }),
          vip ? Jewel("#3a6dff") : Enamel("#ffd23f"));
    if (vip)
        for (vec3 at : {vec3(0.06f, 0.1f, 0.38f), vec3(0.02f, 0.1f, 0.05f), vec3(-0.1f, 0.1f, -0.3f)}) m.Stone(Gold(), at, 0.1f);
    else m.Add(Keep("bolt shine", [] { return Flat(PM::RoundedRectOutline({0.05f, 0.3f}, 0.025f), 0.04f, 0.015f); }), Enamel("#fff3b0"),
               {0.02f, 0.1f, 0.3f}, Turn(-27.0f));
    return m;
}

Model Daisy(bool vip) {
    Model m;
    // Longer along outline y, so after Turn each petal lies along its ray, from 0.03 to 0.51 from
    // the centre.
    auto petal = Oval({0.11f, 0.24f}, 0.1f);
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i);
        m.Add(petal, vip ? Jewel("#ff8fc8") : Enamel("#ffffff"), Around(a, 0.27f, 0.0f), Turn(a));
    }
    m.Add(Ball(), vip ? Gold() : Enamel("#ffc93c"), {0.0f, 0.05f, 0.0f}, Turn(0.0f), {0.26f, 0.14f, 0.26f});
    if (vip) m.Stone(Crystal(), {0.0f, 0.11f, 0.0f}, 0.13f);
    return m;
}

Model Cherries(bool vip) {
    Model m;
    MaterialPtr red = vip ? Jewel("#d10d36") : Enamel("#e8203f");
    m.Bead(red, {-0.21f, 0.12f, -0.18f}, 0.42f);
    m.Bead(red, {0.22f, 0.12f, -0.13f}, 0.42f);
    MaterialPtr stem = vip ? Gold() : Enamel("#5fae5f");
    m.Add(Tube("cherry stem l", {{-0.19f, 0.2f, -0.05f}, {-0.08f, 0.2f, 0.2f}, {0.04f, 0.16f, 0.38f}}, 0.028f), stem);
    // Both stems end at the same point, (0.04, 0.16, 0.38), where the VIP stone covers the join.
    m.Add(Tube("cherry stem r", {{0.2f, 0.2f, 0.0f}, {0.14f, 0.2f, 0.2f}, {0.04f, 0.16f, 0.38f}}, 0.028f), stem);
    m.Add(Keep("cherry leaf", [] { return Flat(PM::SmoothClosedOutline({{0, -0.18f}, {0.09f, 0}, {0, 0.18f}, {-0.09f, 0}}, 6), 0.07f, 0.025f); }),
          vip ? Gold() : Enamel("#6cc25a"), {0.18f, 0.14f, 0.4f}, Turn(62.0f));
    if (vip) m.Stone(Crystal(), {0.04f, 0.18f, 0.38f}, 0.1f);
    return m;
}

Model Paw(bool vip) {
    Model m;
    m.Add(Keep("paw pad", [] {
              return Flat(PM::SmoothClosedOutline({{0, 0.14f}, {0.2f, 0.06f}, {0.26f, -0.14f}, {0.1f, -0.24f}, {0, -0.2f}, {-0.1f, -0.24f}, {-0.26f, -0.14f}, {-0.2f, 0.06f}}, 6),
                          0.2f, 0.08f);
          }),
          vip ? RoseGold() : Enamel("#ff8fb8"), {0.0f, 0.0f, -0.14f});
    const vec3 toes[] = {{-0.32f, 0.0f, 0.1f}, {-0.12f, 0.0f, 0.28f}, {0.12f, 0.0f, 0.28f}, {0.32f, 0.0f, 0.1f}};
    const float turns[] = {-30.0f, -10.0f, 10.0f, 30.0f};
    for (int i = 0; i < 4; ++i) {
        // The y offsets differ because a stone rises from its position while a ball is centred on
        // it: the stone spans about -0.02 to 0.06 and the ball -0.04 to 0.08.
        if (vip) m.Stone(Jewel("#ff5c9a"), toes[i] + vec3(0, -0.02f, 0), 0.19f);
        else m.Add(Ball(), Enamel("#ffa8c8"), toes[i] + vec3(0, 0.02f, 0), Turn(turns[i]), {0.17f, 0.12f, 0.2f});
    }
    if (vip) m.Stone(Crystal(), {0.0f, 0.12f, -0.14f}, 0.14f);
    return m;
}

using Maker = Model (*)(bool);
// Indexed by charm number, in step with kNames. Too few entries would still compile and leave null
// pointers at the end, which Parts would then call.
constexpr std::array<Maker, kCharmCount> kMakers{Rose,   Moon,     Seashell, Strawberry, Heart,     Star,      Diamond, Pearls,
                                                 Clover, Rainbow,  Crown,    Lollipop,   Snowflake, Twinkle,   Butterfly, Sun,
                                                 Bow,    Teardrop, Lightning, Daisy,     Cherries,  Paw};

// ---- Pictures --------------------------------------------------------------------------------

ModelPortrait::View IconView(int size) {
    // Shared by Picture and Portrait, so that cached icons and pictures of live objects use the
    // same settings and differ in size alone.
    ModelPortrait::View v;
    v.size = size;
    v.supersample = 2;
    v.margin = 0.1f;
    return v;
}

std::vector<ModelPortrait::Piece> PiecesOf(const std::vector<CharmPart>& parts) {
    std::vector<ModelPortrait::Piece> pieces;
    for (const CharmPart& p : parts) {
        // Scale acts first, then rotation, then translation, matching the local transform that
        // Build sets on its objects.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(glm::mat4(1.0f), p.scale);
        // The pieces hold raw pointers, so `parts` has to outlive them. The lists returned by
        // Parts do, as their cache is never emptied.
        pieces.push_back({p.mesh.get(), {p.material.get()}, model});
    }
    return pieces;
}

std::shared_ptr<engine::Sprite> Picture(bool vip, int number, int size) {
    static std::map<std::tuple<bool, int, int>, std::shared_ptr<engine::Sprite>> cache;
    // The size is part of the key because icons and request pictures are separate drawings of the
    // same charm.
    auto key = std::make_tuple(vip, number, size);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<engine::Sprite> sprite;
    // Drawn when first shown: a level shows one list of the two, and many levels none.
    if (!Parts(vip, number).empty())
        sprite = engine::Sprite::Deferred(
            size, size, [vip, number, size] { return ModelPortrait::Draw(PiecesOf(Parts(vip, number)), IconView(size)); },
            {.mipmaps = true});
    // A number with no parts is stored as a null sprite, so callers must expect null. For a valid
    // number the meshes already exist by now, since the check above calls Parts, and only the
    // drawing waits; the callback captures its values by copy because it runs after this function
    // has returned.
    cache[key] = sprite;
    return sprite;
}
}  // namespace

// Numbers outside the range give an empty view. The views refer to string literals, so they stay
// valid for the whole run.
std::string_view Name(int number) { return number >= 0 && number < kCharmCount ? kNames[static_cast<size_t>(number)] : ""; }

const std::vector<CharmPart>& Parts(bool vip, int number) {
    static std::map<std::pair<bool, int>, std::vector<CharmPart>> cache;
    static const std::vector<CharmPart> none;
    // Checked before the table is indexed. Callers get an empty list, which leads to an empty root
    // in Build and a null sprite in Picture.
    if (number < 0 || number >= kCharmCount) return none;
    auto key = std::make_pair(vip, number);
    auto it = cache.find(key);
    // The maker runs once for each edition and number. Map entries do not move, so the returned
    // reference stays valid while other charms are added.
    if (it == cache.end()) it = cache.emplace(key, kMakers[static_cast<size_t>(number)](vip).parts).first;
    return it->second;
}

engine::GameObject& Build(bool vip, int number, engine::Transform* parent) {
    // Object names count from one: charm 0 becomes "1". The root is made even for an unknown
    // number and then simply has no children.
    engine::GameObject& root = engine::CreateGameObject(std::to_string(number + 1), parent);
    int i = 0;
    for (const CharmPart& part : Parts(vip, number)) {
        engine::GameObject& piece = engine::CreateGameObject("Part" + std::to_string(i++), &root.transform());
        piece.transform().SetLocalPosition(part.position);
        piece.transform().SetLocalRotation(part.rotation);
        piece.transform().SetLocalScale(part.scale);
        // Mesh and material are the shared cached ones, so every copy of a charm draws with the
        // same objects. Tinting one copy would need a material of its own.
        piece.AddComponent<engine::MeshRenderer>(part.mesh, part.material);
    }
    return root;
}

std::shared_ptr<engine::Sprite> Icon(bool vip, int number) { return Picture(vip, number, kIconSize); }

std::shared_ptr<engine::Sprite> RequestPicture(bool vip, Accessory accessory) {
    const int number = NumberOf(accessory);
    // Accessory::None and accessories without a charm arrive here as -1 and give null instead of a
    // sprite.
    return number < 0 ? nullptr : Picture(vip, number, kRequestSize);
}

int NumberOf(Accessory accessory) {
    if (accessory == Accessory::None) return -1;
    // The accessory's key serves directly as the charm number, so the order of kNames and kMakers
    // has to agree with those keys. Keys outside the range become -1.
    const int key = ProgressUtils::GetAccessoryKey(accessory);
    return key >= 0 && key < kCharmCount ? key : -1;
}

// Takes the pieces from a live object instead of the parts list, and draws at once on each call
// with no cache.
engine::Bitmap Portrait(const engine::GameObject& model, int size) { return ModelPortrait::Draw(ModelPortrait::PiecesOf(model), IconView(size)); }

std::shared_ptr<engine::Material> Gold() {
    // Lives outside the unnamed namespace so that other code can use it, yet goes through the same
    // cache as the private finishes. Callers therefore share one gold with the charms, and
    // changing it affects them all.
    return KeepMaterial("gold", [] { return LitMaterial(art::Hex("#ffe066"), 0.92f, 0.25f, vec3(0.6f, 0.52f, 0.05f)); });
}

}  // namespace CharmAssets
