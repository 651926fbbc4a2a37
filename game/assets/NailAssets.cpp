#include "game/assets/NailAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/ItemSprites.h"
#include "game/assets/Palette.h"

namespace NailAssets {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Palette::Rgb;
namespace PM = engine::ProceduralMesh;

// Guards the outline cache and the natural nail's mesh. It is not recursive, so code holding it
// must not call Outline(), Length() or anything that reaches them.
std::mutex gLock;

// The most the shaped powder stands out past the finished outline before filing (nail units).
constexpr float kPowderExcess = 0.12f;

// Points spaced evenly along a closed polyline, starting at its first point.
std::vector<vec2> Resample(const std::vector<vec2>& pts, int count) {
    // acc[i] is the distance walked from the first point to point i. The extra last entry is the
    // whole perimeter, including the closing edge.
    std::vector<float> acc{0.0f};
    for (size_t i = 1; i <= pts.size(); ++i) acc.push_back(acc.back() + glm::length(pts[i % pts.size()] - pts[i - 1]));
    float total = acc.back();
    std::vector<vec2> out;
    size_t seg = 0;
    for (int k = 0; k < count; ++k) {
        // Dividing by count, not count - 1, leaves out the end of the loop, which would repeat the
        // first point.
        float d = total * static_cast<float>(k) / static_cast<float>(count);
        while (seg + 1 < acc.size() - 1 && acc[seg + 1] < d) ++seg;
        float len = acc[seg + 1] - acc[seg];
        // Repeated input points give a segment of no length; t = 0 then avoids dividing by zero.
        float t = len > 1e-6f ? (d - acc[seg]) / len : 0.0f;
        out.push_back(glm::mix(pts[seg], pts[(seg + 1) % pts.size()], t));
    }
    return out;
}

// Counter-clockwise seen from above (+y), with x right and z forward: positive signed area in (x, z).
void MakeCounterClockwise(std::vector<vec2>& pts) {
    // The shoelace sum is twice the signed area, but only its sign matters. The square (0,0),
    // (1,0), (1,1), (0,1) sums to +2 and is left alone.
    float area = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const vec2& a = pts[i];
        const vec2& b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) {
        // The first point stays out of the reversal so that the outline still starts at the
        // cuticle.
        std::reverse(pts.begin() + 1, pts.end());
    }
}

std::vector<vec2> ComputeOutline(NailShape shape) {
    std::vector<vec2> raw;
    // The sprite's y runs the other way, so it is negated; a sprite point at y = 0.30 lands on z =
    // 0.
    for (vec2 q : ItemSprites::NailOutline(shape, vec2(0.0f), 1.0f)) raw.push_back(vec2(q.x, -q.y + 0.30f));
    // Start at the cuticle's centre (the lowest point on the axis).
    size_t start = 0;
    float best = 1e9f;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Distance from the axis weighs four times as much as height. A point at (0.1, -0.02)
        // scores 0.38 and loses to (0, 0.05), which scores 0.05.
        float score = std::abs(raw[i].x) * 4.0f + raw[i].y;
        if (score < best) best = score, start = i;
    }
    // The start has to be settled before resampling, since Resample measures from the first point
    // and keeps it as point 0.
    std::rotate(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(start), raw.end());
    MakeCounterClockwise(raw);
    return Resample(raw, kAround);
}

// Outward normals of a counter-clockwise outline.
std::vector<vec2> OutwardNormals(const std::vector<vec2>& o) {
    std::vector<vec2> n(o.size());
    for (size_t j = 0; j < o.size(); ++j) {
        // The tangent runs from the previous point to the next one, which smooths the normal over
        // corners.
        vec2 t = o[(j + 1) % o.size()] - o[(j + o.size() - 1) % o.size()];
        // A quarter turn clockwise points outwards only for a counter-clockwise outline: along the
        // bottom edge the tangent (1, 0) gives (0, -1).
        n[j] = glm::normalize(vec2(t.y, -t.x));
    }
    return n;
}

// In these 2D points y holds the nail's z. The search starts at 0, so an empty outline gives 0.
float MaxZ(const std::vector<vec2>& o) {
    float m = 0.0f;
    for (vec2 p : o) m = std::max(m, p.y);
    return m;
}

// The nail bed's curve: across the finger, and the free edge bending gently down.
float BedHeight(vec2 p) {
    // The free edge starts to bend at z = 1.7. At x = 1 the bed lies 0.30 below the axis, and at z
    // = 2.2 the droop takes off a further 0.011.
    float droop = std::max(0.0f, p.y - 1.7f);
    return -0.30f * p.x * p.x - 0.045f * droop * droop;
}

// Heights above the bed of one key shape's top, by footprint point and ring fraction s (0..1).
using TopFn = std::function<float(vec2 p, float s)>;

// Vertex positions of the shared topology for a footprint around `centre`.
std::vector<vec3> Surface(const std::vector<vec2>& footprint, vec2 centre, const TopFn& top, float rimOut) {
    // Vertex order: top centre, ten top rings going outwards, the rim, ten underside rings going
    // inwards, bottom centre. With 64 points per ring the rim starts at 641, the underside at 705,
    // and the last index is 1345. SharedTriangles relies on exactly this order.
    std::vector<vec3> v(kShapedVertexCount);
    auto topPoint = [&](vec2 p, float s) { return vec3(p.x, BedHeight(p) + top(p, s), p.y); };
    v[0] = topPoint(centre, 0.0f);
    auto n = OutwardNormals(footprint);
    for (int i = 1; i <= kRings; ++i) {
        float s = static_cast<float>(i) / kRings;
        for (int j = 0; j < kAround; ++j) {
            vec2 p = centre + (footprint[j] - centre) * s;
            v[1 + (i - 1) * kAround + j] = topPoint(p, s);
            // The underside sits on the bed, a hair inside the rim.
            vec2 pb = centre + (footprint[j] - centre) * (s * 0.985f);
            // Counting with kRings - i stores the outermost underside ring first, so it directly
            // follows the rim.
            v[1 + (kRings + 1) * kAround + (kRings - i) * kAround + j] = vec3(pb.x, BedHeight(pb), pb.y);
        }
    }
    for (int j = 0; j < kAround; ++j) {
        vec2 p = footprint[j] + n[j] * rimOut;
        // The rim sits at 45% of the edge's height and is pushed out by rimOut, which rounds the
        // side between top and underside.
        float h = top(footprint[j], 1.0f);
        v[1 + kRings * kAround + j] = vec3(p.x, BedHeight(footprint[j]) + h * 0.45f, p.y);
    }
    v[kShapedVertexCount - 1] = vec3(centre.x, BedHeight(centre) - 0.002f, centre.y);
    return v;
}

// Triangles of the shared topology, wound outwards.
std::vector<uint32_t> SharedTriangles() {
    // Since the rings follow one another from top centre to bottom centre, one loop stitches top,
    // rim and underside alike. Each step around adds 2 fan triangles and 20 bands of two, 42 in
    // all, or 2688 for the mesh.
    std::vector<uint32_t> t;
    const uint32_t A = kAround;
    const uint32_t topCentre = 0, bottomCentre = kShapedVertexCount - 1;
    auto ring = [&](int k) { return 1u + static_cast<uint32_t>(k) * A; };  // k = 0 .. 2R
    const int ringCount = 2 * kRings + 1;
    for (uint32_t j = 0; j < A; ++j) {
        // The last point of a ring joins back to its first.
        uint32_t j1 = (j + 1) % A;
        t.insert(t.end(), {topCentre, ring(0) + j1, ring(0) + j});
        for (int k = 0; k + 1 < ringCount; ++k) {
            uint32_t a = ring(k) + j, b = ring(k) + j1, c = ring(k + 1) + j1, d = ring(k + 1) + j;
            t.insert(t.end(), {a, b, c, a, c, d});
        }
        t.insert(t.end(), {bottomCentre, ring(ringCount - 1) + j, ring(ringCount - 1) + j1});
    }
    return t;
}

// Maps x from -1..1 to u 0..1, so the axis falls on u = 0.5, and z to v as a share of the length.
// The lower limit on length prevents a division by zero.
std::vector<vec2> NailUv(const std::vector<vec3>& v, float length) {
    std::vector<vec2> uv(v.size());
    for (size_t i = 0; i < v.size(); ++i) uv[i] = vec2((v[i].x + 1.0f) * 0.5f, v[i].z / std::max(length, 0.01f));
    return uv;
}

engine::Mesh MakeMesh(const std::string& name, std::vector<vec3> vertices, const std::vector<vec2>& uv) {
    engine::Mesh m;
    m.name = name;
    m.vertices = std::move(vertices);
    m.uv = uv;
    m.SetTriangles(SharedTriangles(), 0);
    // Wind outwards: the first fan must face up.
    const auto& tri = m.GetTriangles(0);
    // One triangle is enough to decide, because SharedTriangles winds all of them consistently: if
    // the first faces down, the whole mesh is flipped.
    vec3 n = glm::cross(m.vertices[tri[1]] - m.vertices[tri[0]], m.vertices[tri[2]] - m.vertices[tri[0]]);
    if (n.y < 0) PM::FlipFaces(m);
    // Normals come after the flip so that they are worked out from the final winding.
    m.RecalculateNormals();
    m.RecalculateBounds();
    return m;
}

// The ring centre lies on the axis at 42% of the length, for example z = 0.84 on a nail 2 long.
vec2 CentreOf(const std::vector<vec2>& outline) { return vec2(0.0f, MaxZ(outline) * 0.42f); }

// The finished nail's top: a plate thickest over its middle, thinning at the free edge.
TopFn NailTop(float length) {
    // The bulge peaks at 45% of the length and fades to nothing at the rim. The plate is about
    // 0.17 thick near the centre and exactly 0.07 at s = 1. Length is captured by value because
    // the function outlives this call.
    return [length](vec2 p, float s) {
        float apex = std::exp(-std::pow((p.y - 0.45f * length) / 0.8f, 2.0f)) * (1.0f - s * s);
        return 0.10f + 0.07f * apex - 0.03f * s * s * s * s;
    };
}

std::vector<vec3> FinishedSurface(NailShape shape, const std::vector<vec2>& footprint) {
    const auto& o = Outline(shape);
    return Surface(footprint, CentreOf(o), NailTop(Length(shape)), 0.025f);
}

// The blob's footprint: a lumpy oval over the back half of the nail, point j in the direction
// of the outline's point j so that each vertex knows where it is going.
std::vector<vec2> BlobFootprint(const std::vector<vec2>& o, vec2 centre, vec2 blobCentre, vec2 radii) {
    std::vector<vec2> f(o.size());
    for (size_t j = 0; j < o.size(); ++j) {
        // The tiny offset keeps normalize from receiving a zero vector if an outline point falls
        // on the centre.
        vec2 d = glm::normalize(o[j] - centre + vec2(1e-5f));
        float a = std::atan2(d.y, d.x);
        // The two waves change the radius by at most 11% either way. They depend only on the
        // angle, so the lumps are the same on each build.
        float lump = 1.0f + 0.07f * std::sin(3.0f * a + 0.8f) + 0.04f * std::sin(5.0f * a + 2.1f);
        // Radius of an ellipse in direction d: straight across, d = (1, 0), it gives radii.x.
        float r = 1.0f / std::sqrt((d.x * d.x) / (radii.x * radii.x) + (d.y * d.y) / (radii.y * radii.y));
        f[j] = blobCentre + d * r * lump;
    }
    return f;
}

struct KeySet {
    std::array<std::shared_ptr<engine::Mesh>, 3> keys;
    std::shared_ptr<engine::Mesh> finished;
    std::shared_ptr<engine::Mesh> filing;
    std::shared_ptr<engine::Mesh> outline;
};

// How far the shaped powder stands out past the finished outline at outline point j (nail
// units): nothing at the cuticle, which is not filed, growing along the sides to the tip, with
// a few soft swells where the brush left a little more. Smooth from point to point, so that the
// nail on the file is the one just shaped, only a little fuller.
float PowderExcess(const std::vector<vec2>& o, size_t j, float length) {
    const float along = glm::smoothstep(0.1f * length, 0.55f * length, o[j].y);
    const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(o.size());
    const float swell = 1.0f + 0.22f * std::sin(3.0f * a + 0.7f) + 0.12f * std::sin(5.0f * a + 2.3f);
    return kPowderExcess * along * swell;
}
std::map<NailShape, KeySet>& Cache() {
    static std::map<NailShape, KeySet> c;
    return c;
}

KeySet& Build(NailShape shape) {
    auto& slot = Cache()[shape];
    if (slot.keys[0]) return slot;
    const auto& o = Outline(shape);
    const float length = Length(shape);
    const vec2 centre = CentreOf(o);
    auto finished = FinishedSurface(shape, o);
    auto uv = NailUv(finished, length);
    std::string name(EnumName(shape));

    // The shaped powder nail: the finished plate with a little powder standing out past its
    // outline. It is the blob's last key shape (what the brush leaves) and the filing nail
    // before any filing.
    auto n = OutwardNormals(o);
    std::vector<vec2> powderFoot(o.size());
    for (size_t j = 0; j < o.size(); ++j) powderFoot[j] = o[j] + n[j] * PowderExcess(o, j, length);
    auto shaped = Surface(powderFoot, centre, NailTop(length), 0.03f);

    // Key 0: a tall shapeless blob of powder near the cuticle.
    const vec2 blobCentre(0.0f, 0.95f);
    auto blobFoot = BlobFootprint(o, centre, blobCentre, vec2(0.66f, 0.74f));
    auto blob = Surface(blobFoot, blobCentre,
                        [](vec2, float s) { return 0.05f + 0.58f * std::pow(std::max(0.0f, 1.0f - s * s), 0.65f); },
                        0.04f);
    // Key 1: the blob spread halfway, lower and wider.
    std::vector<vec2> midFoot(o.size());
    for (size_t j = 0; j < o.size(); ++j) midFoot[j] = glm::mix(blobFoot[j], powderFoot[j], 0.55f);
    auto mid = Surface(midFoot, glm::mix(blobCentre, centre, 0.55f),
                       [length](vec2 p, float s) {
                           return 0.08f + 0.26f * std::pow(std::max(0.0f, 1.0f - s * s), 0.8f) +
                                  0.03f * std::sin(p.y * 4.0f / std::max(length, 1.0f));
                       },
                       0.035f);
    slot.keys[0] = std::make_shared<engine::Mesh>(MakeMesh(name + "_blob", blob, uv));
    slot.keys[1] = std::make_shared<engine::Mesh>(MakeMesh(name + "_spread", mid, uv));
    slot.keys[2] = std::make_shared<engine::Mesh>(MakeMesh(name + "_shaped", shaped, uv));
    slot.finished = std::make_shared<engine::Mesh>(MakeMesh(name, finished, uv));

    // The filing nail: the shaped nail, whose blend shapes file the standing powder away.
    engine::Mesh filing = MakeMesh(name + "_filing", shaped, uv);
    const int positions = FilingPositions(shape);
    std::array<std::vector<vec3>, 3> deltas;
    for (auto& d : deltas) d.assign(filing.vertices.size(), vec3(0.0f));
    for (size_t v = 0; v < filing.vertices.size(); ++v) {
        vec3 delta = finished[v] - shaped[v];
        if (glm::length(delta) < 1e-7f) continue;
        vec3 p = finished[v];
        float tip = glm::smoothstep(0.55f * length, 0.8f * length, p.z);
        float right = 1.0f / (1.0f + std::exp(-p.x / 0.12f));
        float w[3] = {(1.0f - tip) * right, (1.0f - tip) * (1.0f - right), tip};
        if (positions == 2) w[0] += tip * right, w[1] += tip * (1.0f - right), w[2] = 0.0f;
        if (positions == 1) w[0] = 1.0f, w[1] = 0.0f, w[2] = 0.0f;
        for (int k = 0; k < 3; ++k) deltas[k][v] = delta * w[k];
    }
    filing.AddBlendShape("right", deltas[0]);
    filing.AddBlendShape("left", deltas[1]);
    filing.AddBlendShape("tip", deltas[2]);
    slot.filing = std::make_shared<engine::Mesh>(std::move(filing));

    // The target outline: a slim tube just above the bed along the outline.
    std::vector<vec3> path;
    for (size_t j = 0; j <= o.size(); ++j) {
        vec2 p = o[j % o.size()] + n[j % o.size()] * 0.02f;
        path.push_back(vec3(p.x, BedHeight(p) + 0.06f, p.y));
    }
    slot.outline = std::make_shared<engine::Mesh>(PM::Tube({.path = path, .radius = 0.035f, .sides = 8, .caps = false}));
    return slot;
}

// ---- Worn covers ----------------------------------------------------------------------------

struct Lcg {
    // The generator's whole state; equal seeds give equal sequences.
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

std::vector<vec2> NaturalOutline() {
    auto o = Outline(NailShape::Oval);
    // NaturalNail applies the same two factors; change them together, or the chips no longer fit
    // the bare nail.
    for (auto& p : o) p.x *= 0.95f, p.y *= 0.86f;
    return o;
}

// Even-odd test: each edge crossed on the way from p towards +x toggles the answer, and an odd
// count means inside.
bool InsideOutline(const std::vector<vec2>& o, vec2 p) {
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        // The first condition holds only when the edge's ends differ in y, so the division after
        // it cannot be by zero.
        if (((o[i].y > p.y) != (o[j].y > p.y)) && (p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x))
            in = !in;
    }
    return in;
}

// Chip centres of one cover, in nail units. Callers wrap the variant to 0..2 first.
const std::vector<vec2>& CoverCells(int variant) {
    static std::map<int, std::vector<vec2>> cache;
    auto& cells = cache[variant];
    if (!cells.empty()) return cells;
    auto o = NaturalOutline();
    const float step = variant == 0 ? 0.3f : (variant == 1 ? 0.33f : 0.36f);
    Lcg rng{static_cast<uint32_t>(977 + variant * 131)};
    int row = 0;
    // Rows lie 0.87 of a step apart and odd rows shift by half a step, close to a honeycomb, which
    // covers evenly.
    for (float z = 0.02f; z < 2.0f; z += step * 0.87f, ++row) {
        for (float x = -1.1f + (row % 2 ? step * 0.5f : 0.0f); x < 1.1f; x += step) {
            // Moves each centre by up to 15% of a step. The numbers are drawn before the inside
            // test, so rejected cells use up draws too.
            vec2 p(x + (rng.Next() - 0.5f) * step * 0.3f, z + (rng.Next() - 0.5f) * step * 0.3f);
            if (InsideOutline(o, p)) cells.push_back(p);
        }
    }
    return cells;
}

std::shared_ptr<engine::Mesh> ChipMesh(int kind, float size) {
    static std::map<std::pair<int, int>, std::shared_ptr<engine::Mesh>> cache;
    // Size enters the key in whole thousandths. A cover uses five kinds at one size, so its many
    // pieces share five meshes.
    auto& slot = cache[{kind, static_cast<int>(size * 1000)}];
    if (slot) return slot;
    Lcg rng{static_cast<uint32_t>(31 + kind * 17)};
    std::vector<vec2> pts;
    const int corners = 6 + kind % 2;
    for (int i = 0; i < corners; ++i) {
        // The angle shifts by at most a quarter of the corner spacing, so neighbouring corners
        // cannot swap places and the outline does not cross itself.
        float a = 6.2831853f * (static_cast<float>(i) + (rng.Next() - 0.5f) * 0.5f) / static_cast<float>(corners);
        float r = size * (0.78f + 0.3f * rng.Next());
        pts.push_back(vec2(std::cos(a), std::sin(a)) * r);
    }
    engine::Mesh m = PM::Extrude({.outline = PM::SmoothClosedOutline(pts, 3), .depth = 0.04f, .bevel = 0.015f, .bevelSegments = 2});
    // The extrusion faces -z; lay it flat, facing up.
    PM::Transform(m, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
    slot = std::make_shared<engine::Mesh>(std::move(m));
    return slot;
}

// The three colours mixed over one cover's pieces.
struct CoverLook {
    vec4 polish, polishDark, grime;
};
CoverLook CoverLookOf(int variant) {
    switch (variant % kWornCoverCount) {
        case 0: return {Rgb(232, 74, 110), Rgb(196, 52, 88), Rgb(170, 132, 120)};
        case 1: return {Rgb(150, 104, 206), Rgb(118, 80, 172), Rgb(160, 140, 150)};
        default: return {Rgb(255, 150, 120), Rgb(226, 112, 92), Rgb(176, 150, 128)};
    }
}
}  // namespace

const std::vector<vec2>& Outline(NailShape shape) {
    static std::map<NailShape, std::vector<vec2>> cache;
    // Held while the outline is computed, so two threads cannot fill the same entry. The reference
    // stays good after unlocking because a filled entry is not changed or moved.
    std::lock_guard<std::mutex> guard(gLock);
    auto& slot = cache[shape];
    if (slot.empty()) slot = ComputeOutline(shape);
    return slot;
}

float Length(NailShape shape) { return MaxZ(Outline(shape)); }

std::array<std::shared_ptr<engine::Mesh>, 3> BlobKeyShapes(NailShape shape) { return Build(shape).keys; }
std::shared_ptr<engine::Mesh> FinishedNail(NailShape shape) { return Build(shape).finished; }
std::shared_ptr<engine::Mesh> FilingNail(NailShape shape) { return Build(shape).filing; }
std::shared_ptr<engine::Mesh> OutlineRibbon(NailShape shape) { return Build(shape).outline; }

// Build folds its blend weights by this count, so changing a case also changes which blend shapes
// move the nail.
int FilingPositions(NailShape shape) {
    switch (shape) {
        case NailShape::Oval: return 1;
        case NailShape::Lipstick: return 2;
        default: return 3;
    }
}

// All three paths come back whatever FilingPositions says. For a length of 2 the sides run from z
// = 0.35 to 1.56, drawing in from x = 1.25 to 1.05, and the tip is crossed at z = 2.15.
std::array<FilingPath, 3> FilingPaths(NailShape shape) {
    const float len = Length(shape);
    const float y = 0.12f;
    return {FilingPath{vec3(1.25f, y, 0.35f), vec3(1.05f, y, 0.78f * len)},
            FilingPath{vec3(-1.25f, y, 0.35f), vec3(-1.05f, y, 0.78f * len)},
            FilingPath{vec3(-0.7f, y, len + 0.15f), vec3(0.7f, y, len + 0.15f)}};
}

std::shared_ptr<engine::Mesh> NaturalNail() {
    static std::shared_ptr<engine::Mesh> mesh;
    std::lock_guard<std::mutex> guard(gLock);
    if (mesh) return mesh;
    std::vector<vec2> o;
    {
        // Outline() takes the lock; build the short outline from the cached oval by hand.
        auto raw = ComputeOutline(NailShape::Oval);
        for (auto& p : raw) p.x *= 0.95f, p.y *= 0.86f;
        o = raw;
    }
    float len = MaxZ(o);
    auto v = Surface(o, vec2(0.0f, len * 0.42f), [](vec2, float s) { return 0.07f - 0.02f * s * s * s; }, 0.02f);
    // The mesh is stored before its colours are set; the lock keeps other callers from getting it
    // half done.
    mesh = std::make_shared<engine::Mesh>(MakeMesh("NaturalNail", v, NailUv(v, len)));
    // A paler half-moon at the cuticle and a whiter free edge, in vertex colours.
    mesh->colors.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        vec3 p = mesh->vertices[i];
        // Falls from 1 at (0, 0.05) to 0 on an ellipse 0.75 wide and 0.55 long to each side.
        float moon = glm::clamp(1.0f - glm::length(vec2(p.x / 0.75f, (p.z - 0.05f) / 0.55f)), 0.0f, 1.0f);
        float edge = glm::smoothstep(len - 0.35f, len - 0.1f, p.z);
        // The free edge is mixed in last, so it wins where both apply. The factor 1.5 lets the
        // half-moon go past its named colour: green reaches 0.94 at its centre.
        mesh->colors[i] = glm::mix(glm::mix(vec4(1.0f), vec4(1.0f, 0.96f, 0.97f, 1.0f), moon * 1.5f),
                                   vec4(1.12f, 1.08f, 1.05f, 1.0f), edge);
    }
    return mesh;
}

// Makes a new material on each call, so a caller can tint its own without changing other nails.
std::shared_ptr<engine::Material> NaturalNailMaterial() {
    auto m = std::make_shared<engine::Material>("Lit");
    m->name = "NaturalNail";
    m->SetColor("_Color", Rgb(255, 196, 204));
    m->SetFloat("_Glossiness", 0.95f);
    return m;
}

// Also new on each call, so that each outline can pulse its own "_Alpha".
std::shared_ptr<engine::Material> OutlineMaterial() {
    auto m = std::make_shared<engine::Material>("UnlitTransparent");
    m->name = "NailOutline";
    m->SetColor("_Color", vec4(1.0f, 1.0f, 1.0f, 1.0f));
    m->SetFloat("_Alpha", 1.0f);
    return m;
}

// Counts the same cells that BuildWornCover turns into pieces, so the two agree.
int WornCoverPieceCount(int variant) { return static_cast<int>(CoverCells(((variant % kWornCoverCount) + kWornCoverCount) % kWornCoverCount).size()); }

engine::GameObject& BuildWornCover(engine::Transform* parent, int variant) {
    // The second modulo handles negative numbers: -1 becomes 2, and 4 becomes 1.
    variant = ((variant % kWornCoverCount) + kWornCoverCount) % kWornCoverCount;
    engine::GameObject& root = engine::CreateGameObject("WornCover" + std::to_string(variant + 1), parent);
    const CoverLook look = CoverLookOf(variant);
    // The three materials are made once per cover and shared by its pieces, so changing one
    // recolours each piece of that tone in this cover only.
    auto polish = std::make_shared<engine::Material>("Lit");
    polish->SetColor("_Color", look.polish);
    polish->SetFloat("_Glossiness", 0.55f);
    auto polishDark = std::make_shared<engine::Material>("Lit");
    polishDark->SetColor("_Color", look.polishDark);
    polishDark->SetFloat("_Glossiness", 0.4f);
    auto grime = std::make_shared<engine::Material>("Lit");
    grime->SetColor("_Color", look.grime);
    grime->SetFloat("_Glossiness", 0.15f);
    Lcg rng{static_cast<uint32_t>(4242 + variant * 7)};
    const auto& cells = CoverCells(variant);
    // Must match the step in CoverCells, since chip and collider sizes are derived from it.
    const float step = variant == 0 ? 0.3f : (variant == 1 ? 0.33f : 0.36f);
    int index = 0;
    for (vec2 c : cells) {
        engine::GameObject& piece = engine::CreateGameObject("dirt_" + std::to_string(index), &root.transform());
        piece.tag = kDirtTag;
        // 0.085 to 0.095 above the bed, higher than the natural nail's top, which reaches 0.07.
        float h = BedHeight(c) + 0.085f + 0.01f * rng.Next();
        // Flat on the bed, following its slope across the finger and along the nail.
        float slope = std::atan(-0.60f * c.x);
        piece.transform().SetLocalPosition(vec3(c.x, h, c.y));
        // The right-hand rotation applies first: the piece spins about its own up axis and then
        // tilts. In the other order the spin would turn the tilt away from the slope.
        piece.transform().SetLocalRotation(glm::quat(vec3(0.0f, 0.0f, slope)) *
                                           glm::quat(vec3(0.0f, rng.Next() * 6.28f, 0.0f)));
        // One draw picks the tone: 62% polish, 24% dark polish, 14% grime. A draw of 0.7 gives the
        // dark one.
        float pick = rng.Next();
        auto mat = pick < 0.62f ? polish : (pick < 0.86f ? polishDark : grime);
        piece.AddComponent<engine::MeshRenderer>(ChipMesh(index % 5, step * 0.56f), mat);
        auto& body = piece.AddComponent<engine::Rigidbody>();
        // Kinematic, so gravity leaves the piece where it is until other code releases it.
        body.isKinematic = true;
        auto& box = piece.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        // A little wider than the grid step, so neighbouring boxes overlap and a tool finds few
        // gaps.
        box.size = vec3(step * 1.1f, 0.16f, step * 1.1f);
        ++index;
    }
    return root;
}

std::string FiveFingerName(NailShape shape) {
    std::string s(EnumName(shape));
    // remove only moves the kept characters forward; erase then cuts off the leftover tail.
    s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
    return s;
}

}  // namespace NailAssets
