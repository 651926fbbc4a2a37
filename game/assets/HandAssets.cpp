// The hand is a smooth distance field (palm, thenar pad and wrist blended together, each finger
// a chain of rounded cones blended into the palm) turned into a mesh by surface nets on a regular
// grid. The field is evaluated a few hundred thousand times once per process; keep it fast in
// debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/HandAssets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/render/MeshBytes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/assets/Palette.h"

namespace HandAssets {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Palette::Rgb;

// ---- Distance-field pieces -------------------------------------------------------------------

// How far (cm) two neighbouring fingers melt into each other at their bases.
constexpr float kWebBlend = 0.45f;
// How far (cm) a lone finger runs on behind its knuckle.
constexpr float kLoneFingerStub = 9.0f;

float SmoothMin(float a, float b, float k) {
    float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// A cone with rounded ends from `a` (radius r1) to `b` (radius r2).
float RoundCone(vec3 p, vec3 a, vec3 b, float r1, float r2) {
    vec3 ba = b - a;
    float l2 = glm::dot(ba, ba);
    float rr = r1 - r2;
    float a2 = l2 - rr * rr;
    float il2 = 1.0f / l2;
    vec3 pa = p - a;
    float y = glm::dot(pa, ba);
    float z = y - l2;
    vec3 xv = pa * l2 - ba * y;
    float x2 = glm::dot(xv, xv);
    float y2 = y * y * l2;
    float z2 = z * z * l2;
    float k = (rr > 0 ? 1.0f : (rr < 0 ? -1.0f : 0.0f)) * rr * rr * x2;
    if ((z > 0 ? 1.0f : -1.0f) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - r2;
    if ((y > 0 ? 1.0f : -1.0f) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - r1;
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

float RoundBox(vec3 p, vec3 halfSize, float radius) {
    vec3 q = glm::abs(p) - halfSize;
    return glm::length(glm::max(q, vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - radius;
}

float Ellipsoid(vec3 p, vec3 r) {
    float k0 = glm::length(p / r);
    float k1 = glm::length(p / (r * r));
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, std::min(r.y, r.z));
}

// ---- The hand's skeleton ---------------------------------------------------------------------

struct FingerDef {
    vec3 base;                      // the knuckle (centre of the first joint)
    std::array<float, 3> length;    // the three bones
    std::array<float, 4> radius;    // at the knuckle, the two middle joints and the tip
    std::array<float, 3> yaw;       // degrees about y of each bone (+ turns towards +x)
    std::array<float, 3> pitch;     // degrees down of each bone
    float roll = 0.0f;              // degrees the nail turns about the bone (thumb)
    float nailHalfWidth = 0.6f;
    float flatten = 1.12f;          // the finger is this much wider than tall
};

struct Skeleton {
    std::array<FingerDef, kFingerCount> fingers;
    std::array<std::array<vec3, 4>, kFingerCount> joints;  // knuckle, two joints, tip centre
    std::array<std::array<vec3, 3>, kFingerCount> dirs;    // per bone
};

vec3 Direction(float yawDeg, float pitchDeg) {
    float yw = glm::radians(yawDeg), pt = glm::radians(pitchDeg);
    return {std::sin(yw) * std::cos(pt), -std::sin(pt), std::cos(yw) * std::cos(pt)};
}

Skeleton MakeSkeleton(HandPose pose) {
    const bool spread = pose == HandPose::Spread;
    Skeleton s;
    // Right hand, palm down; x across (thumb at -x), z along the fingers, y up. Centimetres.
    s.fingers[static_cast<int>(Finger::Thumb)] = {
        {-3.05f, 0.95f, -6.6f}, {4.0f, 3.1f, 2.7f}, {1.35f, 1.08f, 0.98f, 0.86f},
        {spread ? -48.0f : -46.0f, spread ? -33.0f : -30.0f, spread ? -24.0f : -22.0f}, {-2.0f, 4.0f, 6.0f},
        -58.0f, 0.74f, 1.08f};
    s.fingers[static_cast<int>(Finger::Index)] = {
        {-2.35f, 1.45f, -0.35f}, {3.7f, 2.35f, 1.95f}, {0.98f, 0.88f, 0.8f, 0.72f},
        {spread ? -9.0f : -3.5f, spread ? -9.0f : -3.0f, spread ? -8.0f : -2.5f}, {3.5f, 6.0f, 4.0f},
        -6.0f, 0.64f};
    s.fingers[static_cast<int>(Finger::Middle)] = {
        {0.0f, 1.5f, 0.15f}, {4.05f, 2.6f, 2.05f}, {1.0f, 0.9f, 0.82f, 0.74f},
        {0.0f, 0.0f, 0.0f}, {3.0f, 5.0f, 3.0f}, 0.0f, 0.66f};
    s.fingers[static_cast<int>(Finger::Ring)] = {
        {2.18f, 1.45f, -0.25f}, {3.75f, 2.45f, 1.95f}, {0.95f, 0.86f, 0.78f, 0.7f},
        {spread ? 9.0f : 3.5f, spread ? 9.0f : 3.0f, spread ? 8.0f : 2.5f}, {3.5f, 6.0f, 4.0f}, 5.0f, 0.62f};
    s.fingers[static_cast<int>(Finger::Pinky)] = {
        {4.15f, 1.3f, -1.35f}, {2.95f, 1.95f, 1.75f}, {0.82f, 0.74f, 0.68f, 0.62f},
        {spread ? 19.0f : 9.0f, spread ? 18.0f : 8.0f, spread ? 16.0f : 7.0f}, {5.0f, 7.0f, 5.0f}, 10.0f, 0.54f};
    for (int f = 0; f < kFingerCount; ++f) {
        const FingerDef& d = s.fingers[f];
        vec3 p = d.base;
        s.joints[f][0] = p;
        float pitch = 0.0f;
        for (int b = 0; b < 3; ++b) {
            pitch += d.pitch[b];
            vec3 dir = Direction(d.yaw[b], pitch);
            s.dirs[f][b] = dir;
            p += dir * d.length[b];
            s.joints[f][b + 1] = p;
        }
    }
    return s;
}

const Skeleton& SkeletonOf(HandPose pose) {
    static const Skeleton relaxed = MakeSkeleton(HandPose::Relaxed);
    static const Skeleton spread = MakeSkeleton(HandPose::Spread);
    return pose == HandPose::Spread ? spread : relaxed;
}

// The top of a bone: up out of the finger, turned by the finger's roll.
vec3 BoneUp(vec3 dir, float rollDeg) {
    vec3 up = glm::normalize(vec3(0, 1, 0) - dir * dir.y);
    vec3 side = glm::normalize(glm::cross(up, dir));
    float r = glm::radians(rollDeg);
    return glm::normalize(up * std::cos(r) + side * std::sin(r));
}

float FingerDistance(const Skeleton& s, int f, vec3 p) {
    const FingerDef& d = s.fingers[f];
    float best = 1e9f;
    for (int b = 0; b < 3; ++b) {
        vec3 a = s.joints[f][b], e = s.joints[f][b + 1];
        // Flatten the finger's section: squeeze the point's height about the bone.
        vec3 dir = s.dirs[f][b];
        vec3 up = BoneUp(dir, d.roll);
        vec3 mid = (a + e) * 0.5f;
        float h = glm::dot(p - mid, up);
        vec3 q = p + up * (h * (d.flatten - 1.0f));
        best = std::min(best, RoundCone(q, a, e, d.radius[b], d.radius[b + 1]));
    }
    return best;
}

float HandField(const Skeleton& s, vec3 p) {
    // Palm: a soft slab, arched across the back of the hand.
    vec3 pc = p - vec3(0.8f, 1.05f, -4.4f);
    pc.y += 0.055f * pc.x * pc.x - 0.018f * (pc.z + 4.0f) * (pc.z + 4.0f) * 0.1f;
    float palm = RoundBox(pc, vec3(3.0f, 0.32f, 3.7f), 1.05f);
    // The pad of muscle at the base of the thumb.
    float thenar = Ellipsoid(p - vec3(-2.55f, 0.85f, -6.1f), vec3(1.75f, 1.15f, 2.6f));
    palm = SmoothMin(palm, thenar, 1.2f);
    // Wrist and forearm, wider than tall, leaving the picture.
    vec3 w = p;
    w.y = 1.35f + (w.y - 1.35f) * 1.45f;
    float wrist = RoundCone(w, vec3(0.7f, 1.35f, -8.6f), vec3(0.7f, 1.45f, -26.0f), 2.75f, 3.25f);
    palm = SmoothMin(palm, wrist, 2.2f);
    // Fingers: blended a little into each other, which makes the soft webbing at their bases
    // (a hard minimum leaves a seam of shading where two fingers meet), and into the palm.
    float fingers = 1e9f;
    for (int f = 0; f < kFingerCount; ++f) fingers = SmoothMin(fingers, FingerDistance(s, f, p), kWebBlend);
    return SmoothMin(palm, fingers, 1.0f);
}

// A lone finger that runs on past its knuckle, for views that see one finger and nothing more
// of the hand (the marble dip): the finger of the hand, blended into a stub as thick as its base.
float LoneFingerField(const Skeleton& s, int f, vec3 p) {
    const FingerDef& d = s.fingers[f];
    const vec3 knuckle = s.joints[f][0];
    const float stub = RoundCone(p, knuckle - s.dirs[f][0] * kLoneFingerStub, knuckle, d.radius[0] * 1.04f, d.radius[0]);
    return SmoothMin(FingerDistance(s, f, p), stub, 0.4f);
}

// The field's direction of growth, from four samples on a tetrahedron.
template <class Field>
vec3 FieldGradient(const Field& field, vec3 p) {
    const float e = 0.02f;
    const vec3 a(1, -1, -1), b(-1, -1, 1), c(-1, 1, -1), d(1, 1, 1);
    vec3 g = a * field(p + a * e) + b * field(p + b * e) + c * field(p + c * e) + d * field(p + d * e);
    float l = glm::length(g);
    return l > 1e-8f ? g / l : vec3(0, 1, 0);
}

// ---- Surface nets ------------------------------------------------------------------------------

// The box the mesh is made in: the palm, the wrist and every finger with a margin round it, so
// that no fingertip is cut off whatever the pose. The forearm leaves it at its -z end.
void GridBounds(const Skeleton& s, vec3& lo, vec3& hi) {
    lo = vec3(-6.0f, -0.6f, -22.0f);
    hi = vec3(6.5f, 4.6f, 0.0f);
    for (int f = 0; f < kFingerCount; ++f)
        for (int j = 0; j < 4; ++j) {
            const float r = s.fingers[f].radius[j] + 0.6f;
            lo = glm::min(lo, s.joints[f][j] - vec3(r));
            hi = glm::max(hi, s.joints[f][j] + vec3(r));
        }
    lo.y = -0.6f;
    lo.z = -22.0f;
}

// The box of a lone finger, its stub included.
void LoneFingerBounds(const Skeleton& s, int f, vec3& lo, vec3& hi) {
    lo = vec3(1e9f);
    hi = vec3(-1e9f);
    const vec3 stubEnd = s.joints[f][0] - s.dirs[f][0] * kLoneFingerStub;
    for (vec3 j : {s.joints[f][0], s.joints[f][1], s.joints[f][2], s.joints[f][3], stubEnd}) {
        const float r = s.fingers[f].radius[0] * 1.1f + 0.6f;
        lo = glm::min(lo, j - vec3(r));
        hi = glm::max(hi, j + vec3(r));
    }
}

// Meshes the skin of `field` (negative inside) by surface nets in the box lo..hi. A `resting`
// piece lies on the cushion: its underside is cut flat (the cushion hides it) and the forearm
// is closed at the box's -z end; otherwise the field is meshed whole, the box's -z end closed.
template <class Field>
engine::Mesh MeshOf(const Skeleton& s, const Field& fieldAt, vec3 lo, vec3 hi, bool resting) {
    const float h = 0.19f;
    const float floorY = resting ? -0.35f : -1e9f;
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / h)) + 1;
    const int ny = static_cast<int>(std::ceil((hi.y - lo.y) / h)) + 1;
    const int nz = static_cast<int>(std::ceil((hi.z - lo.z) / h)) + 1;
    auto at = [&](int i, int j, int k) { return (static_cast<size_t>(k) * ny + j) * nx + i; };
    auto shaped = [&](vec3 p) {
        float v = fieldAt(p);
        // The flat underside where the hand rests (the cushion hides it).
        v = std::max(v, -(p.y - floorY));
        // Close the piece at the near end of the box.
        return std::max(v, -(p.z - (lo.z + h * 1.5f)));
    };
    // A coarse look first: fine points near a coarse sample far from the skin take its sign and
    // skip the exact field (the field grows at most about as fast as the distance).
    const int step = 4;
    const int cx = (nx + step - 1) / step + 1, cy = (ny + step - 1) / step + 1, cz = (nz + step - 1) / step + 1;
    std::vector<float> coarse(static_cast<size_t>(cx) * cy * cz);
    for (int k = 0; k < cz; ++k)
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i)
                coarse[(static_cast<size_t>(k) * cy + j) * cx + i] = shaped(lo + vec3(i, j, k) * (h * step));
    const float safe = h * step * 1.6f;
    std::vector<float> field(static_cast<size_t>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                vec3 p = lo + vec3(i, j, k) * h;
                const int ci = (i + step / 2) / step, cj = (j + step / 2) / step, ck = (k + step / 2) / step;
                const float near = coarse[(static_cast<size_t>(ck) * cy + cj) * cx + ci];
                if (std::abs(near) > safe) {
                    field[at(i, j, k)] = near;
                    continue;
                }
                field[at(i, j, k)] = shaped(p);
            }

    engine::Mesh mesh;
    mesh.name = "Hand";
    std::vector<int> cellVertex(static_cast<size_t>(nx) * ny * nz, -1);
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = field[at(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
                    inside += v[c] < 0 ? 1 : 0;
                }
                if (inside == 0 || inside == 8) continue;
                vec3 sum(0.0f);
                int n = 0;
                for (auto& e : edges) {
                    float a = v[e[0]], b = v[e[1]];
                    if ((a < 0) == (b < 0)) continue;
                    float t = a / (a - b);
                    vec3 pa(corner[e[0]][0], corner[e[0]][1], corner[e[0]][2]);
                    vec3 pb(corner[e[1]][0], corner[e[1]][1], corner[e[1]][2]);
                    sum += pa + (pb - pa) * t;
                    ++n;
                }
                vec3 p = lo + (vec3(i, j, k) + sum / static_cast<float>(n)) * h;
                // One step onto the surface, then the surface's own normal there.
                const bool skin = p.y > floorY + 0.05f;
                vec3 g = FieldGradient(fieldAt, p);
                if (skin) p -= g * fieldAt(p);
                cellVertex[at(i, j, k)] = mesh.vertexCount();
                mesh.vertices.push_back(p);
                mesh.normals.push_back(skin ? FieldGradient(fieldAt, p) : vec3(0, -1, 0));
            }

    std::vector<uint32_t> tris;
    auto quad = [&](int a, int b, int c, int d, bool flip) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        uint32_t q[4] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c),
                         static_cast<uint32_t>(d)};
        if (flip) std::swap(q[1], q[3]);
        // Wind so that cross(b - a, c - a) faces out of the skin.
        vec3 n = glm::cross(mesh.vertices[q[1]] - mesh.vertices[q[0]], mesh.vertices[q[2]] - mesh.vertices[q[0]]);
        if (glm::dot(n, mesh.normals[q[0]] + mesh.normals[q[2]]) < 0) std::swap(q[1], q[3]);
        tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    };
    for (int k = 1; k + 1 < nz; ++k)
        for (int j = 1; j + 1 < ny; ++j)
            for (int i = 1; i + 1 < nx; ++i) {
                bool in0 = field[at(i, j, k)] < 0;
                if (in0 != (field[at(i + 1, j, k)] < 0))
                    quad(cellVertex[at(i, j - 1, k - 1)], cellVertex[at(i, j, k - 1)], cellVertex[at(i, j, k)],
                         cellVertex[at(i, j - 1, k)], in0);
                if (in0 != (field[at(i, j + 1, k)] < 0))
                    quad(cellVertex[at(i - 1, j, k - 1)], cellVertex[at(i - 1, j, k)], cellVertex[at(i, j, k)],
                         cellVertex[at(i, j, k - 1)], in0);
                if (in0 != (field[at(i, j, k + 1)] < 0))
                    quad(cellVertex[at(i - 1, j - 1, k)], cellVertex[at(i, j - 1, k)], cellVertex[at(i, j, k)],
                         cellVertex[at(i - 1, j, k)], in0);
            }
    mesh.SetTriangles(std::move(tris), 0);

    // Vertex colours: a warm blush on the knuckles, the finger joints and the fingertips, a
    // lighter back of the hand. The skin colour of the material multiplies them.
    mesh.colors.resize(mesh.vertices.size());
    mesh.uv.resize(mesh.vertices.size());
    const vec4 blush(1.0f, 0.84f, 0.84f, 1.0f);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        vec3 p = mesh.vertices[v];
        float warm = 0.0f;
        for (int f = 0; f < kFingerCount; ++f) {
            for (int jn = 0; jn < 4; ++jn) {
                float r = jn == 3 ? 1.1f : 0.9f;
                float dd = glm::length(p - s.joints[f][jn]) / (s.fingers[f].radius[jn] + r);
                warm = std::max(warm, (jn == 3 ? 0.75f : 0.45f) * std::clamp(1.0f - dd, 0.0f, 1.0f));
            }
        }
        float under = std::clamp((0.6f - p.y) / 1.2f, 0.0f, 1.0f) * 0.35f;
        mesh.colors[v] = glm::mix(vec4(1.0f), blush, std::clamp(warm * 1.4f + under, 0.0f, 1.0f));
        mesh.uv[v] = vec2((p.x - lo.x) / (hi.x - lo.x), (p.z - lo.z) / (hi.z - lo.z));
    }
    mesh.RecalculateBounds();
    return mesh;
}

engine::Mesh Mesh(const Skeleton& s) {
    vec3 lo, hi;
    GridBounds(s, lo, hi);
    return MeshOf(s, [&s](vec3 p) { return HandField(s, p); }, lo, hi, true);
}
}  // namespace

const std::vector<vec4>& SkinColors() {
    static const std::vector<vec4> c{Rgb(253, 226, 210), Rgb(247, 204, 178), Rgb(234, 176, 140),
                                     Rgb(204, 142, 100), Rgb(160, 104, 70),  Rgb(112, 72, 50)};
    return c;
}

std::shared_ptr<engine::Mesh> HandMesh(HandPose pose) {
    static std::mutex lock;
    static std::map<HandPose, std::shared_ptr<engine::Mesh>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = cache[pose];
    // Built from code alone: kept by the start-up cache between runs of one build.
    if (!slot)
        slot = std::make_shared<engine::Mesh>(engine::CachedMesh("hand-" + std::to_string(static_cast<int>(pose)),
                                                                 [&] { return Mesh(SkeletonOf(pose)); }));
    return slot;
}

std::shared_ptr<engine::Material> SkinMaterial(vec4 color) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->name = "Skin";
    m->SetColor("_Color", color);
    m->SetFloat("_Glossiness", 0.32f);
    m->SetFloat("_Metallic", 0.0f);
    return m;
}

std::shared_ptr<engine::Mesh> LoneFingerMesh(Finger finger) {
    static std::mutex lock;
    static std::map<Finger, std::shared_ptr<engine::Mesh>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = cache[finger];
    if (!slot) {
        const Skeleton& s = SkeletonOf(HandPose::Relaxed);
        const int f = static_cast<int>(finger);
        vec3 lo, hi;
        LoneFingerBounds(s, f, lo, hi);
        // Built from code alone: kept by the start-up cache between runs of one build.
        slot = std::make_shared<engine::Mesh>(engine::CachedMesh("finger-" + std::to_string(f), [&] {
            return MeshOf(s, [&s, f](vec3 p) { return LoneFingerField(s, f, p); }, lo, hi, false);
        }));
        slot->name = "Finger";
    }
    return slot;
}

NailSeat NailSeatOf(HandPose pose, Finger finger) {
    const Skeleton& s = SkeletonOf(pose);
    const int f = static_cast<int>(finger);
    const FingerDef& d = s.fingers[f];
    vec3 a = s.joints[f][2], b = s.joints[f][3];
    vec3 dir = s.dirs[f][2];
    vec3 up = BoneUp(dir, d.roll);
    // The top line of the last bone, from its joint to the tip.
    vec3 topA = a + up * (d.radius[2] / d.flatten), topB = b + up * (d.radius[3] / d.flatten);
    NailSeat seat;
    seat.forward = glm::normalize(topB - topA);
    seat.up = glm::normalize(up - seat.forward * glm::dot(up, seat.forward));
    float cuticleBack = 0.95f + d.radius[3] * 0.1f;  // cm behind the tip centre
    seat.position = topB - seat.forward * cuticleBack;
    seat.halfWidth = d.nailHalfWidth;
    return seat;
}

SeatPose PoseOf(const NailSeat& seat, float lift) {
    vec3 z = seat.forward, y = seat.up, x = glm::normalize(glm::cross(y, z));
    glm::mat3 m(x, y, z);
    SeatPose p;
    p.position = seat.position + seat.up * lift;
    p.rotation = glm::quat_cast(m);
    p.scale = seat.halfWidth;
    return p;
}

float SkinDistance(HandPose pose, vec3 p) { return HandField(SkeletonOf(pose), p); }

}  // namespace HandAssets
