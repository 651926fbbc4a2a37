// The procedural mesh toolkit. Shapes are built as vertex grids with analytic normals; every
// triangle is wound from its vertices' normals (so faces always look outwards) and zero-area
// triangles (at poles and tips) are dropped.
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::ProceduralMesh {

namespace {

// Builds meshes from settings, makes 2D outlines to build from, and edits finished meshes in
// place. A shape clamps its settings, adds vertices through Builder while keeping rows of their
// indices, joins the rows into triangles and ends with Finish. Normals must be right before
// triangles are added, because Builder::Tri reads them to choose the winding. Capsule and Cylinder
// only compute a profile and leave the surface to Lathe; the outline functions return point lists
// of the kind Extrude takes. Merge runs on Append, which runs on Transform. Nothing is kept
// between calls: the state lives in the Mesh being built or edited.
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 6.28318530717959f;

// Writes into a Mesh it only refers to, so the mesh must outlive it. Positions, normals and uvs
// grow together in Add, which keeps the three arrays the same length and lets one index address
// them all.
struct Builder {
    Mesh& m;
    explicit Builder(Mesh& mesh) : m(mesh) {}

    // Normals may come in at any length, since they are normalised here. One too short to have a
    // direction becomes +y, which avoids a division by zero and still gives Tri something to
    // compare with.
    uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        m.vertices.push_back(p);
        float l = glm::length(n);
        m.normals.push_back(l > 1e-12f ? n / l : glm::vec3(0.0f, 1.0f, 0.0f));
        m.uv.push_back(uv);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }

    // Adds a triangle facing the way its vertex normals point; drops it when it has no area.
    void Tri(uint32_t a, uint32_t b, uint32_t c, int sub) {
        const glm::vec3 &pa = m.vertices[a], &pb = m.vertices[b], &pc = m.vertices[c];
        glm::vec3 e1 = pb - pa, e2 = pc - pa;
        glm::vec3 f = glm::cross(e1, e2);
        float fl = glm::length(f);
        // The cross product's length is |e1| * |e2| * sin(angle), so the first test drops slivers
        // by angle, whatever the scale of the mesh, and also catches an edge of length zero. The
        // second is an absolute floor for tiny triangles.
        if (fl <= 1e-6f * glm::length(e1) * glm::length(e2) || fl < 1e-14f) return;
        glm::vec3 ns = m.normals[a] + m.normals[b] + m.normals[c];
        // Submeshes appear only when a kept triangle needs them, so a mesh without triangles has
        // none until Finish adds one. `sub` must not be negative, as it indexes the list directly.
        if (sub >= m.subMeshCount()) m.submeshes.resize(sub + 1);
        auto& idx = m.submeshes[sub];
        // f is the face normal for the order a, b, c. If it points against the summed vertex
        // normals, swapping b and c turns the face round, so callers may list corners in either
        // direction.
        if (glm::dot(f, ns) >= 0.0f) idx.insert(idx.end(), {a, b, c});
        else idx.insert(idx.end(), {a, c, b});
    }

    // Corners go round the edge in order; the diagonal runs from a to c. When two neighbouring
    // corners coincide, as at a pole, one triangle is dropped and the other still fills the gap.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int sub) {
        Tri(a, b, c, sub);
        Tri(a, c, d, sub);
    }

    // Joins two rows of vertices (same length) into a strip.
    void Strip(const std::vector<uint32_t>& r0, const std::vector<uint32_t>& r1, int sub) {
        for (size_t i = 0; i + 1 < r0.size() && i + 1 < r1.size(); ++i) Quad(r0[i], r0[i + 1], r1[i + 1], r1[i], sub);
    }
};

// Has to run after the last vertex is added, since the bounds come from the final positions. A
// mesh that got no triangles still leaves with one empty submesh, so submesh 0 exists.
void Finish(Mesh& m, const char* name) {
    m.name = name;
    if (m.submeshes.empty()) m.submeshes.resize(1);
    m.RecalculateBounds();
    m.MarkDirty();
}

// Shoelace sum, positive for a counter-clockwise polygon and negative for a clockwise one; the
// modulo supplies the closing edge. The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0
// = 2 and returns 1. Doubles limit the rounding loss when large products nearly cancel.
float SignedArea(const std::vector<glm::vec2>& poly) {
    double a = 0.0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const glm::vec2 &p = poly[i], &q = poly[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& poly) {
    // v holds the corners not yet cut off. Each pass removes one convex corner whose triangle
    // contains no other corner, and the last three form the final triangle. An outline of n
    // corners gives n - 2 triangles, also when the rest is fanned: 6 corners give 4 triangles, 12
    // indices.
    std::vector<uint32_t> out;
    const size_t n = poly.size();
    if (n < 3) return out;
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i);
    // Twice the signed area of a, b, c: positive where the outline turns left, which is a convex
    // corner in a counter-clockwise polygon. That is why callers must fix the direction first.
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    auto inside = [&](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        // Points on an edge count as inside, so a corner that merely touches the candidate
        // triangle also blocks the ear.
        return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
    };
    size_t guard = 0;
    while (v.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            uint32_t ia = v[(i + v.size() - 1) % v.size()], ib = v[i], ic = v[(i + 1) % v.size()];
            glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (cross(a, b, c) <= 1e-12f) continue;  // reflex or flat corner
            bool ear = true;
            for (uint32_t k : v) {
                if (k == ia || k == ib || k == ic) continue;
                // A different index can share a corner's position, for instance where an outline
                // touches itself. The inclusive inside test would count it as inside and block the
                // ear, so equal positions are skipped.
                if (poly[k] == a || poly[k] == b || poly[k] == c) continue;
                if (inside(poly[k], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Not simple (or only flat corners left): fan the rest so the face is still closed.
            for (size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
            return out;
        }
    }
    if (v.size() == 3) out.insert(out.end(), {v[0], v[1], v[2]});
    return out;
}

// Positions of one axis of a rounded box face: tangent-spaced samples in each rounded band
// (so the corner angle steps are even) and the flat middle.
std::vector<float> BoxAxisSamples(float h, float r, int n) {
    // h is half the flat part and r the rounding radius. With h = 0.3, r = 0.2 and n = 2 the
    // samples are -0.5, -0.383, -0.3, 0.3, 0.383 and 0.5, since tan(22.5 degrees) is about 0.414.
    // Without rounding only the two ends are needed.
    std::vector<float> s;
    if (r <= 1e-7f) return {-h, h};
    for (int k = 0; k <= n; ++k) s.push_back(-h - r * std::tan(glm::radians(45.0f) * static_cast<float>(n - k) / n));
    // When the flat part has no width, -h and h are the same place, so the second band starts at k
    // = 1 and does not repeat the centre sample.
    for (int k = (h > 1e-7f ? 0 : 1); k <= n; ++k) s.push_back(h + r * std::tan(glm::radians(45.0f) * static_cast<float>(k) / n));
    return s;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Shapes

Mesh RoundedBox(const RoundedBoxSettings& st) {
    Mesh m;
    Builder b(m);
    glm::vec3 size = glm::max(st.size, glm::vec3(1e-5f));
    // The radius may reach half the smallest side, where the flat part vanishes on that axis. h is
    // then the half size of the inner box that the rounded surface surrounds at distance r.
    float r = std::clamp(st.radius, 0.0f, 0.5f * std::min({size.x, size.y, size.z}));
    glm::vec3 h = size * 0.5f - r;
    // Each face covers 45 degrees of a rounded edge and the neighbouring face covers the other 45,
    // so the segments are shared between the two and rounded up: 4 gives 2 steps per face, 5 gives
    // 3.
    int n = std::max(1, (st.segments + 1) / 2);  // steps per face side of each rounded quarter
    std::vector<float> samples[3] = {BoxAxisSamples(h.x, r, n), BoxAxisSamples(h.y, r, n), BoxAxisSamples(h.z, r, n)};
    glm::vec3 outer = h + r;

    for (int axis = 0; axis < 3; ++axis) {
        // Face axes for upright textures: z faces and x faces use y as v; y faces use z.
        int ua = axis == 0 ? 2 : 0;
        int va = axis == 1 ? 2 : 1;
        for (int sign : {-1, 1}) {
            const auto& su = samples[ua];
            const auto& sv = samples[va];
            std::vector<std::vector<uint32_t>> rows;
            for (size_t j = 0; j < sv.size(); ++j) {
                std::vector<uint32_t> row;
                for (size_t i = 0; i < su.size(); ++i) {
                    glm::vec3 p(0.0f);
                    p[axis] = sign * outer[axis];
                    p[ua] = su[i];
                    p[va] = sv[j];
                    // p lies on the sharp outer box. Its nearest point in the inner box is the
                    // centre of the rounding there, and the direction from that centre to p is the
                    // normal. Over a flat area this points straight out of the face; near edges
                    // and corners it fans out.
                    glm::vec3 inner = glm::clamp(p, -h, h);
                    glm::vec3 d = p - inner;
                    glm::vec3 nrm = glm::length(d) > 1e-9f ? glm::normalize(d) : glm::vec3(0.0f);
                    // Without rounding p is already on the inner box and the difference has no
                    // usable direction, so the face's own axis becomes the normal. Every face has
                    // its own vertices, which is what keeps the edges of a sharp box hard.
                    if (r <= 1e-7f || glm::length(d) <= 1e-9f) {
                        nrm = glm::vec3(0.0f);
                        nrm[axis] = static_cast<float>(sign);
                    }
                    glm::vec3 pos = r > 1e-7f ? inner + nrm * r : p;
                    // Taken from the sample on the sharp box, not from the rounded position, so u
                    // and v run exactly from 0 to 1 across each face.
                    glm::vec2 uv((su[i] + outer[ua]) / (2.0f * outer[ua]), (sv[j] + outer[va]) / (2.0f * outer[va]));
                    // Mirror u on the faces seen from the other side so text and patterns read left to right.
                    if ((axis == 2 && sign > 0) || (axis == 0 && sign < 0) || (axis == 1 && sign < 0)) uv.x = 1.0f - uv.x;
                    row.push_back(b.Add(pos, nrm, uv));
                }
                rows.push_back(std::move(row));
            }
            for (size_t j = 0; j + 1 < rows.size(); ++j) b.Strip(rows[j], rows[j + 1], 0);
        }
    }
    Finish(m, "RoundedBox");
    return m;
}

// Rows run from the bottom pole to the top, each with seg + 1 vertices: the last repeats the first
// position with u = 1 so the texture does not run backwards across the seam. With 16 segments and
// 8 rings that makes 9 * 17 = 153 vertices.
Mesh Sphere(const SphereSettings& st) {
    Mesh m;
    Builder b(m);
    int seg = std::max(3, st.segments), rings = std::max(2, st.rings);
    float r = std::max(st.radius, 1e-6f);
    std::vector<std::vector<uint32_t>> rows;
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / rings;
        float theta = kPi * v;  // 0 at the bottom pole
        float y = -std::cos(theta), s = std::sin(theta);
        std::vector<uint32_t> row;
        for (int i = 0; i <= seg; ++i) {
            float u = static_cast<float>(i) / seg;
            float a = kTau * u;
            glm::vec3 n(s * std::cos(a), y, s * std::sin(a));
            // The sine of a rounded pi is not exactly zero. Setting x and z to zero puts all
            // vertices of a pole row in one place, so Tri can drop the empty half of each quad
            // there.
            if (j == 0 || j == rings) n = glm::vec3(0.0f, y, 0.0f);
            row.push_back(b.Add(n * r, n, {u, v}));
        }
        rows.push_back(std::move(row));
    }
    for (int j = 0; j < rings; ++j) b.Strip(rows[j], rows[j + 1], 0);
    Finish(m, "Sphere");
    return m;
}

Mesh Lathe(const LatheSettings& st) {
    Mesh m;
    Builder b(m);
    // The profile is (radius, height). Negative radii move onto the axis, and repeated neighbours
    // are dropped because a segment without length has no normal to compute.
    std::vector<glm::vec2> prof;
    for (const glm::vec2& p : st.profile) {
        glm::vec2 q(std::max(p.x, 0.0f), p.y);
        if (prof.empty() || glm::length(q - prof.back()) > 1e-7f) prof.push_back(q);
    }
    if (prof.size() < 2) {
        Log::Write("ProceduralMesh: a lathe needs at least two distinct profile points");
        Finish(m, "Lathe");
        return m;
    }
    // Normals face outwards when the profile (closed along the axis) runs counter-clockwise in
    // (radius, height); a profile listed top to bottom is turned around.
    {
        // Example: (1,0), (1,2) is closed with (0,2) and (0,0) and has area +2, so it stays. Its
        // direction (0,2) gives the normal (1,0), away from the axis. Listed the other way the
        // area is -2 and the points are reversed, so front and back below refer to the order after
        // this step.
        std::vector<glm::vec2> closed = prof;
        closed.push_back({0.0f, prof.back().y});
        closed.push_back({0.0f, prof.front().y});
        if (SignedArea(closed) < 0.0f) std::reverse(prof.begin(), prof.end());
    }
    const int seg = std::max(3, st.segments);
    const size_t np = prof.size();
    const float creaseCos = std::cos(glm::radians(std::clamp(st.creaseAngle, 0.0f, 180.0f)));

    std::vector<glm::vec2> segNormal(np - 1);
    std::vector<float> arc(np, 0.0f);
    for (size_t k = 0; k + 1 < np; ++k) {
        glm::vec2 d = prof[k + 1] - prof[k];
        segNormal[k] = glm::normalize(glm::vec2(d.y, -d.x));
        // Length along the profile, later divided by the total to give v, so texture spacing
        // follows distance and not the number of points.
        arc[k + 1] = arc[k] + glm::length(d);
    }
    const float total = std::max(arc.back(), 1e-9f);

    // Turns one profile point and its 2D normal about the y axis. The vertex at i = seg repeats
    // the first position with u = 1 to close the texture seam.
    auto ring = [&](glm::vec2 p, glm::vec2 n2, float v) {
        std::vector<uint32_t> row;
        for (int i = 0; i <= seg; ++i) {
            float u = static_cast<float>(i) / seg;
            float a = kTau * u;
            float c = std::cos(a), s = std::sin(a);
            row.push_back(b.Add({p.x * c, p.y, p.x * s}, {n2.x * c, n2.y, n2.x * s}, {u, v}));
        }
        return row;
    };

    // Per point: the ring used by the segment below it (in) and above it (out).
    std::vector<std::vector<uint32_t>> ringIn(np), ringOut(np);
    for (size_t k = 0; k < np; ++k) {
        const float v = arc[k] / total;
        const bool onAxis = prof[k].x <= 1e-6f;
        if (k == 0 || k + 1 == np) {
            glm::vec2 n2 = segNormal[k == 0 ? 0 : np - 2];
            if (onAxis) {
                // A pole: smooth surfaces meet the axis straight across; a pointed tip keeps its slope.
                glm::vec2 axisN(0.0f, n2.y >= 0.0f ? 1.0f : -1.0f);
                // A larger dot product means a smaller angle, so the axis normal is used only when
                // the slope is within the crease angle of it. Capsule with 2 rings has its first
                // segment's normal 22.5 degrees off the axis; cos is 0.92, above cos(60) = 0.5, so
                // the pole is smooth.
                if (glm::dot(axisN, n2) >= creaseCos) n2 = axisN;
            }
            auto r = ring(prof[k], n2, v);
            ringIn[k] = ringOut[k] = r;
            continue;
        }
        glm::vec2 a = segNormal[k - 1], c = segNormal[k];
        // Within the crease angle both segments share one ring with the averaged normal. Beyond it
        // the point gets two rings at the same position with different normals, which gives a hard
        // edge: a 90 degree corner has dot 0, below cos(30) = 0.87, and is split.
        if (glm::dot(a, c) >= creaseCos) {
            auto r = ring(prof[k], glm::normalize(a + c), v);
            ringIn[k] = ringOut[k] = r;
        } else {
            ringIn[k] = ring(prof[k], a, v);
            ringOut[k] = ring(prof[k], c, v);
        }
    }
    for (size_t k = 0; k + 1 < np; ++k) b.Strip(ringOut[k], ringIn[k + 1], 0);

    // Closes an open end with a fan around a centre vertex. The rim vertices are new ones with
    // straight normals, so the edge to the side stays hard, and their uvs lay a disc over the
    // texture. An end already on the axis needs no cap.
    auto cap = [&](glm::vec2 p, float ny) {
        uint32_t centre = b.Add({0.0f, p.y, 0.0f}, {0.0f, ny, 0.0f}, {0.5f, 0.5f});
        std::vector<uint32_t> row;
        for (int i = 0; i <= seg; ++i) {
            float a = kTau * static_cast<float>(i) / seg;
            float c = std::cos(a), s = std::sin(a);
            row.push_back(b.Add({p.x * c, p.y, p.x * s}, {0.0f, ny, 0.0f}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}));
        }
        for (int i = 0; i < seg; ++i) b.Tri(centre, row[i], row[i + 1], 0);
    };
    if (st.capBottom && prof.front().x > 1e-6f) cap(prof.front(), -1.0f);
    if (st.capTop && prof.back().x > 1e-6f) cap(prof.back(), 1.0f);
    Finish(m, "Lathe");
    return m;
}

// The height includes both round ends and is raised to at least twice the radius. Radius 0.5 and
// height 2 put the hemisphere centres at y = -0.5 and 0.5. At the minimum height the two arcs meet
// in one point, which Lathe removes as a duplicate, leaving a sphere.
Mesh Capsule(const CapsuleSettings& st) {
    float r = std::max(st.radius, 1e-5f);
    float half = std::max(st.height * 0.5f, r);
    int rings = std::max(2, st.rings);
    std::vector<glm::vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        float a = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / rings;
        prof.push_back({r * std::cos(a), -(half - r) + r * std::sin(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        float a = kPi * 0.5f * static_cast<float>(i) / rings;
        prof.push_back({r * std::cos(a), (half - r) + r * std::sin(a)});
    }
    Mesh m = Lathe({.profile = prof, .segments = st.segments, .creaseAngle = 60.0f});
    m.name = "Capsule";
    return m;
}

// Lists the profile from the bottom centre to the top centre, with caps and bevels as part of it.
// Radius 0.5, height 1 and bevel 0.1 with one segment give (0,-0.5), (0.4,-0.5), (0.5,-0.4),
// (0.5,0.4), (0.4,0.5), (0,0.5). A radius of zero makes that end a tip without cap or bevel.
Mesh Cylinder(const CylinderSettings& st) {
    float h2 = std::max(st.height, 1e-5f) * 0.5f;
    float rt = std::max(st.radiusTop, 0.0f), rb = std::max(st.radiusBottom, 0.0f);
    // The bevel cannot exceed half the height or either radius. A zero radius is left out of the
    // limit, otherwise a cone could not have a bevel on its wide end.
    float bevel = std::clamp(st.bevel, 0.0f, std::min({h2, rt > 0 ? rt : h2, rb > 0 ? rb : h2}));
    int bs = std::max(1, st.bevelSegments);
    std::vector<glm::vec2> prof;
    if (st.capBottom && rb > 0.0f) prof.push_back({0.0f, -h2});
    auto arc = [&](glm::vec2 centre, float from, float to) {
        for (int i = 0; i <= bs; ++i) {
            float a = from + (to - from) * static_cast<float>(i) / bs;
            prof.push_back(centre + bevel * glm::vec2(std::cos(a), std::sin(a)));
        }
    };
    if (rb > 0.0f) {
        if (bevel > 0.0f && st.capBottom) arc({rb - bevel, -h2 + bevel}, -kPi * 0.5f, 0.0f);
        else prof.push_back({rb, -h2});
    } else {
        prof.push_back({0.0f, -h2});
    }
    if (rt > 0.0f) {
        if (bevel > 0.0f && st.capTop) arc({rt - bevel, h2 - bevel}, 0.0f, kPi * 0.5f);
        else prof.push_back({rt, h2});
    } else {
        prof.push_back({0.0f, h2});
    }
    if (st.capTop && rt > 0.0f) prof.push_back({0.0f, h2});
    // Lathe's own caps are off because the profile already runs to the axis where a cap is wanted;
    // where it is not, the end stays open. The 30 degree crease keeps the edge between an
    // unbevelled cap and a straight side hard.
    Mesh m = Lathe({.profile = prof, .segments = st.segments, .creaseAngle = 30.0f, .capBottom = false, .capTop = false});
    m.name = "Cylinder";
    return m;
}

// c is the point on the centre circle and n the unit direction out of the tube there. The grid
// wraps both ways, so the last row and the last column repeat the first positions with v = 1 and u
// = 1.
Mesh Torus(const TorusSettings& st) {
    Mesh m;
    Builder b(m);
    int seg = std::max(3, st.segments), sides = std::max(3, st.sides);
    std::vector<std::vector<uint32_t>> rows;
    for (int j = 0; j <= sides; ++j) {
        float v = static_cast<float>(j) / sides;
        float bAng = kTau * v;
        std::vector<uint32_t> row;
        for (int i = 0; i <= seg; ++i) {
            float u = static_cast<float>(i) / seg;
            float a = kTau * u;
            glm::vec3 n(std::cos(bAng) * std::cos(a), std::sin(bAng), std::cos(bAng) * std::sin(a));
            glm::vec3 c(st.radius * std::cos(a), 0.0f, st.radius * std::sin(a));
            row.push_back(b.Add(c + n * st.tubeRadius, n, {u, v}));
        }
        rows.push_back(std::move(row));
    }
    for (int j = 0; j < sides; ++j) b.Strip(rows[j], rows[j + 1], 0);
    Finish(m, "Torus");
    return m;
}

Mesh Extrude(const ExtrudeSettings& st) {
    Mesh m;
    Builder b(m);
    // Repeated neighbours are removed, and so are end points that repeat the first, so an outline
    // may be given closed or open. Every remaining edge, the closing one included, then has a
    // length and a normal.
    std::vector<glm::vec2> poly;
    for (const glm::vec2& p : st.outline)
        if (poly.empty() || glm::length(p - poly.back()) > 1e-7f) poly.push_back(p);
    while (poly.size() > 1 && glm::length(poly.front() - poly.back()) <= 1e-7f) poly.pop_back();
    if (poly.size() < 3 || std::abs(SignedArea(poly)) < 1e-12f) {
        Log::Write("ProceduralMesh: an extrusion needs an outline of at least three points around an area");
        Finish(m, "Extrude");
        return m;
    }
    if (SignedArea(poly) < 0.0f) std::reverse(poly.begin(), poly.end());
    const size_t n = poly.size();
    glm::vec2 lo = poly[0], hi = poly[0];
    for (auto& p : poly) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec2 ext = glm::max(hi - lo, glm::vec2(1e-6f));
    const float d2 = std::max(st.depth, 1e-5f) * 0.5f;
    // Limited to half the depth, so front and back bevels at most meet, and to 0.45 of the smaller
    // extent: an outline 1 wide and 2 high takes at most 0.45, which leaves a strip 0.1 wide on
    // the face.
    const float bevel = std::clamp(st.bevel, 0.0f, std::min(d2, 0.45f * std::min(ext.x, ext.y)));
    const int bs = std::max(1, st.bevelSegments);

    // Edge normals (outwards for a counter-clockwise outline) and per-vertex mitres.
    std::vector<glm::vec2> edgeN(n);
    std::vector<float> perim(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 d = poly[(i + 1) % n] - poly[i];
        edgeN[i] = glm::normalize(glm::vec2(d.y, -d.x));
        perim[i + 1] = perim[i] + glm::length(d);
    }
    std::vector<glm::vec2> mitre(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = edgeN[(i + n - 1) % n], c = edgeN[i];
        // The mitre moves a corner so that both its edges shift by the same distance. At a square
        // corner vn is 45 degrees from each normal, k is 0.707 and the mitre 1.414 long, so an
        // inset of 0.1 takes (1,1) to (0.9,0.9). The floor of 0.5 caps its length at 2.
        glm::vec2 vn = a + c;
        vn = glm::length(vn) > 1e-6f ? glm::normalize(vn) : c;
        float k = std::max(glm::dot(vn, c), 0.5f);  // limits spikes at very sharp corners
        mitre[i] = vn / k;
    }
    auto inset = [&](size_t i, float by) { return poly[i] - mitre[i] * by; };

    // Cross-section rows from the front face edge, round the bevel, along the side, to the back.
    struct Row {
        float in, z, nOut, nZ, v;
    };
    std::vector<Row> rows;
    if (bevel <= 1e-7f) {
        rows = {{0.0f, -d2, 1.0f, 0.0f, 0.0f}, {0.0f, d2, 1.0f, 0.0f, 1.0f}};
    } else {
        // A quarter circle. At t = 0 the row is inset by the whole bevel with its normal along -z,
        // matching the front face; at 90 degrees it lies on the outline and faces outwards. The
        // second loop counts down so the rows continue in order to the back.
        for (int i = 0; i <= bs; ++i) {
            float t = kPi * 0.5f * static_cast<float>(i) / bs;
            rows.push_back({bevel * (1.0f - std::sin(t)), -d2 + bevel * (1.0f - std::cos(t)), std::sin(t), -std::cos(t), 0});
        }
        for (int i = bs; i >= 0; --i) {
            float t = kPi * 0.5f * static_cast<float>(i) / bs;
            rows.push_back({bevel * (1.0f - std::sin(t)), d2 - bevel * (1.0f - std::cos(t)), std::sin(t), std::cos(t), 0});
        }
        float len = 0.0f;
        // v is the distance walked along the cross-section, scaled to 0 to 1, so the bevels take
        // only their share of the texture.
        for (size_t r = 1; r < rows.size(); ++r) {
            len += std::hypot(rows[r].in - rows[r - 1].in, rows[r].z - rows[r - 1].z);
            rows[r].v = len;
        }
        for (auto& r : rows) r.v /= std::max(len, 1e-9f);
    }

    // Columns around the outline; sharp outline corners get two columns (split normals).
    const float creaseCos = std::cos(glm::radians(40.0f));
    struct Column {
        size_t point;
        glm::vec2 normal;
        float u;
    };
    // Entry i of splitAfter belongs to cols[i], so both lists must be pushed together. Corners
    // turning up to 40 degrees share one column: a regular 12-gon turns 30 and looks round, an
    // 8-gon turns 45 and keeps its edges.
    std::vector<Column> cols;
    std::vector<bool> splitAfter;  // no strip between this column and the next (a split corner)
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = edgeN[(i + n - 1) % n], c = edgeN[i];
        float u = perim[i] / perim[n];
        if (glm::dot(a, c) >= creaseCos) {
            cols.push_back({i, glm::normalize(a + c), u});
            splitAfter.push_back(false);
        } else {
            cols.push_back({i, a, u});
            splitAfter.push_back(true);
            cols.push_back({i, c, u});
            splitAfter.push_back(false);
        }
    }
    // Close the loop with a copy of the first column at u = 1.
    cols.push_back({cols[0].point, cols[0].normal, 1.0f});
    splitAfter.push_back(false);

    std::vector<std::vector<uint32_t>> grid(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (const Column& c : cols) {
            glm::vec2 p = inset(c.point, rows[r].in);
            glm::vec3 nrm(c.normal * rows[r].nOut, rows[r].nZ);
            grid[r].push_back(b.Add({p, rows[r].z}, nrm, {c.u, rows[r].v}));
        }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (size_t c = 0; c + 1 < cols.size(); ++c) {
            if (splitAfter[c]) continue;
            b.Quad(grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c], st.sideSubmesh);
        }

    // The two faces: the outline inset by the bevel, triangulated.
    std::vector<glm::vec2> face(n);
    for (size_t i = 0; i < n; ++i) face[i] = inset(i, bevel);
    std::vector<uint32_t> tris = Triangulate(face);
    auto addFace = [&](float z, float nz) {
        std::vector<uint32_t> ids(n);
        for (size_t i = 0; i < n; ++i) {
            // Measured against the bounds of the full outline, so with a bevel the face stops
            // short of the texture's edge: width 1 and bevel 0.1 give 0.1 to 0.9.
            glm::vec2 uv = (face[i] - lo) / ext;
            ids[i] = b.Add({face[i], z}, {0.0f, 0.0f, nz}, uv);
        }
        for (size_t t = 0; t + 2 < tris.size(); t += 3) b.Tri(ids[tris[t]], ids[tris[t + 1]], ids[tris[t + 2]], st.capSubmesh);
    };
    if (st.frontCap) addFace(-d2, -1.0f);
    if (st.backCap) addFace(d2, 1.0f);
    // Makes both submeshes exist even when the caps are off, so submesh numbers stay the same
    // whichever faces were asked for.
    int slots = std::max(st.capSubmesh, st.sideSubmesh) + 1;
    if (m.subMeshCount() < slots) m.submeshes.resize(slots);
    Finish(m, "Extrude");
    return m;
}

Mesh Tube(const TubeSettings& st) {
    Mesh m;
    Builder b(m);
    // Repeated points are dropped because they would give no direction. The path is treated as
    // open: even if it returns to its start, the two ends are not joined.
    std::vector<glm::vec3> path;
    for (auto& p : st.path)
        if (path.empty() || glm::length(p - path.back()) > 1e-7f) path.push_back(p);
    if (path.size() < 2) {
        Log::Write("ProceduralMesh: a tube needs at least two distinct path points");
        Finish(m, "Tube");
        return m;
    }
    const int sides = std::max(3, st.sides);
    const size_t np = path.size();
    std::vector<glm::vec3> tang(np);
    for (size_t i = 0; i < np; ++i) {
        // Inner points take the direction between their two neighbours, which makes the
        // cross-section halve the bend; the end points use their single segment.
        glm::vec3 a = path[i > 0 ? i - 1 : i], c = path[i + 1 < np ? i + 1 : i];
        tang[i] = glm::normalize(c - a);
    }
    // Parallel-transported frames so the tube does not twist.
    glm::vec3 ref = std::abs(tang[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The reference switches to x when the path starts close to vertical, because the cross
    // product with a parallel vector would be zero.
    glm::vec3 nrm = glm::normalize(glm::cross(ref, tang[0]));
    std::vector<glm::vec3> N(np), B(np);
    float len = 0.0f;
    std::vector<float> along(np, 0.0f);
    for (size_t i = 0; i < np; ++i) {
        if (i > 0) {
            glm::vec3 axis = glm::cross(tang[i - 1], tang[i]);
            float s = glm::length(axis);
            if (s > 1e-6f) {
                float ang = std::atan2(s, glm::dot(tang[i - 1], tang[i]));
                axis /= s;
                // Rotates the previous normal by the same turn that takes the old tangent to the
                // new one. For a path turning from +x to +y the axis is +z, so a normal of -z
                // stays as it is while B goes from +y to -x.
                nrm = nrm * std::cos(ang) + glm::cross(axis, nrm) * std::sin(ang) + axis * glm::dot(axis, nrm) * (1 - std::cos(ang));
            }
            // Removes any part along the tangent, including the rounding errors that would build
            // up over a long path, so N, B and the tangent stay perpendicular.
            nrm = glm::normalize(nrm - tang[i] * glm::dot(nrm, tang[i]));
            len += glm::length(path[i] - path[i - 1]);
            along[i] = len;
        }
        N[i] = nrm;
        B[i] = glm::cross(tang[i], nrm);
    }
    std::vector<std::vector<uint32_t>> rows;
    for (size_t i = 0; i < np; ++i) {
        std::vector<uint32_t> row;
        for (int k = 0; k <= sides; ++k) {
            float a = kTau * static_cast<float>(k) / sides;
            glm::vec3 dir = N[i] * std::cos(a) + B[i] * std::sin(a);
            row.push_back(b.Add(path[i] + dir * st.radius, dir, {static_cast<float>(k) / sides, along[i] / std::max(len, 1e-9f)}));
        }
        rows.push_back(std::move(row));
    }
    for (size_t i = 0; i + 1 < np; ++i) b.Strip(rows[i], rows[i + 1], 0);
    if (st.caps) {
        for (int end = 0; end < 2; ++end) {
            size_t i = end == 0 ? 0 : np - 1;
            glm::vec3 nn = end == 0 ? -tang[i] : tang[i];
            // Caps get their own vertices with the normal along the path, pointing away from the
            // tube, so the rim shades as a hard edge.
            uint32_t centre = b.Add(path[i], nn, {0.5f, 0.5f});
            std::vector<uint32_t> row;
            for (int k = 0; k <= sides; ++k) {
                float a = kTau * static_cast<float>(k) / sides;
                glm::vec3 dir = N[i] * std::cos(a) + B[i] * std::sin(a);
                row.push_back(b.Add(path[i] + dir * st.radius, nn, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
            }
            for (int k = 0; k < sides; ++k) b.Tri(centre, row[k], row[k + 1], 0);
        }
    }
    Finish(m, "Tube");
    return m;
}

// Lies in the xz plane, centred on the origin and facing +y. The y parts of size and subdivisions
// apply to z, and v grows with z.
Mesh Plane(const PlaneSettings& st) {
    Mesh m;
    Builder b(m);
    int nx = std::max(1, st.subdivisions.x), nz = std::max(1, st.subdivisions.y);
    std::vector<std::vector<uint32_t>> rows;
    for (int j = 0; j <= nz; ++j) {
        std::vector<uint32_t> row;
        for (int i = 0; i <= nx; ++i) {
            glm::vec2 uv(static_cast<float>(i) / nx, static_cast<float>(j) / nz);
            row.push_back(b.Add({(uv.x - 0.5f) * st.size.x, 0.0f, (uv.y - 0.5f) * st.size.y}, {0, 1, 0}, uv));
        }
        rows.push_back(std::move(row));
    }
    for (int j = 0; j < nz; ++j) b.Strip(rows[j], rows[j + 1], 0);
    Finish(m, "Plane");
    return m;
}

// Stands in the xy plane, centred on the origin, and faces -z; (0,0) in the texture is the corner
// at -x, -y.
Mesh Quad(const QuadSettings& st) {
    Mesh m;
    Builder b(m);
    glm::vec2 h = st.size * 0.5f;
    uint32_t a = b.Add({-h.x, -h.y, 0}, {0, 0, -1}, {0, 0});
    uint32_t c = b.Add({h.x, -h.y, 0}, {0, 0, -1}, {1, 0});
    uint32_t d = b.Add({h.x, h.y, 0}, {0, 0, -1}, {1, 1});
    uint32_t e = b.Add({-h.x, h.y, 0}, {0, 0, -1}, {0, 1});
    b.Quad(a, c, d, e, 0);
    Finish(m, "Quad");
    return m;
}

// -------------------------------------------------------------------------------------------------
// Outlines

std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments) {
    // Goes counter-clockwise from the corner at +x, -y, and does not repeat the first point at the
    // end. Size (2,1), radius 0.25 and 2 corner segments give 4 * 3 = 12 points starting at
    // (0.75,-0.5). A radius near zero gives just the 4 corners.
    glm::vec2 h = glm::max(size * 0.5f, glm::vec2(1e-6f));
    float r = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    int cs = std::max(1, cornerSegments);
    std::vector<glm::vec2> out;
    const glm::vec2 centres[4] = {{h.x - r, -h.y + r}, {h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}};
    for (int c = 0; c < 4; ++c) {
        float start = -kPi * 0.5f + kPi * 0.5f * c;
        if (r <= 1e-7f) {
            out.push_back(centres[c]);
            continue;
        }
        for (int i = 0; i <= cs; ++i) {
            float a = start + kPi * 0.5f * static_cast<float>(i) / cs;
            out.push_back(centres[c] + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return out;
}

// Counter-clockwise for positive radii, starting on +x. The angle stops one step before the full
// turn, so the first point is not repeated.
std::vector<glm::vec2> EllipseOutline(glm::vec2 radii, int segments) {
    int n = std::max(3, segments);
    std::vector<glm::vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = kTau * static_cast<float>(i) / n;
        out.push_back({radii.x * std::cos(a), radii.y * std::sin(a)});
    }
    return out;
}

namespace {
// Centripetal Catmull-Rom between p1 and p2.
glm::vec2 CatmullRom(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
    // Knots are spaced by the square root of the distance, so uneven points cause no loops within
    // a span. Distances 1, 4, 1 give knots 0, 1, 3, 4, and t = 0.5 lands on 2. The minimum
    // distance keeps the gaps above zero for repeated points, as they are divided by below.
    auto knot = [](float ti, glm::vec2 a, glm::vec2 b) { return ti + std::sqrt(std::max(glm::length(b - a), 1e-6f)); };
    float t0 = 0.0f, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    float tt = t1 + (t2 - t1) * t;
    // Three rounds of linear blending narrow four points to one. At t = 0 the result is p1 and at
    // t = 1 it is p2, so the curve passes through the given points.
    glm::vec2 a1 = (t1 - tt) / (t1 - t0) * p0 + (tt - t0) / (t1 - t0) * p1;
    glm::vec2 a2 = (t2 - tt) / (t2 - t1) * p1 + (tt - t1) / (t2 - t1) * p2;
    glm::vec2 a3 = (t3 - tt) / (t3 - t2) * p2 + (tt - t2) / (t3 - t2) * p3;
    glm::vec2 b1 = (t2 - tt) / (t2 - t0) * a1 + (tt - t0) / (t2 - t0) * a2;
    glm::vec2 b2 = (t3 - tt) / (t3 - t1) * a2 + (tt - t1) / (t3 - t1) * a3;
    return (t2 - tt) / (t2 - t1) * b1 + (tt - t1) / (t2 - t1) * b2;
}
}  // namespace

std::vector<glm::vec2> SmoothClosedOutline(const std::vector<glm::vec2>& pts, int perSpan) {
    const size_t n = pts.size();
    if (n < 3) return pts;
    int k = std::max(1, perSpan);
    // Each span includes its start and leaves out its end, which the next span adds. 4 points with
    // 8 steps give 32 points, without a repeated first point.
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < n; ++i)
        for (int s = 0; s < k; ++s)
            out.push_back(CatmullRom(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n],
                                     static_cast<float>(s) / k));
    return out;
}

std::vector<glm::vec2> SmoothOpenCurve(const std::vector<glm::vec2>& pts, int perSpan) {
    const size_t n = pts.size();
    if (n < 3) return pts;
    int k = std::max(1, perSpan);
    std::vector<glm::vec2> out;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The end spans lack an outer neighbour, so the inner one is mirrored through the end
        // point: (0,0) followed by (1,2) gives (-1,-2). The curve then leaves its end along the
        // first segment.
        glm::vec2 p0 = i == 0 ? pts[0] * 2.0f - pts[1] : pts[i - 1];
        glm::vec2 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2.0f - pts[n - 2];
        for (int s = 0; s < k; ++s) out.push_back(CatmullRom(p0, pts[i], pts[i + 1], p3, static_cast<float>(s) / k));
    }
    // The spans stop one step before their end, so the last point is added here. 5 points with 8
    // steps give 33.
    out.push_back(pts.back());
    return out;
}

// -------------------------------------------------------------------------------------------------
// Editing

void Transform(Mesh& mesh, const glm::mat4& mtx) {
    const glm::mat3 l(mtx);
    const float det = glm::determinant(l);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: scaling x by
    // 2 scales a normal's x by 0.5 before it is normalised. A matrix that flattens the mesh has no
    // inverse, so the plain matrix is used.
    const glm::mat3 nm = std::abs(det) > 1e-20f ? glm::transpose(glm::inverse(l)) : l;
    for (auto& v : mesh.vertices) v = glm::vec3(mtx * glm::vec4(v, 1.0f));
    for (auto& n : mesh.normals) {
        glm::vec3 t = nm * n;
        float len = glm::length(t);
        n = len > 1e-12f ? t / len : n;
    }
    // A mirroring matrix reverses the winding of every triangle, so two indices are swapped to
    // keep the faces pointing the way their normals do.
    if (det < 0.0f)
        for (auto& s : mesh.submeshes)
            for (size_t i = 0; i + 2 < s.size(); i += 3) std::swap(s[i + 1], s[i + 2]);
    if (mesh.blendShapeCount() > 0) {
        std::vector<BlendShape> shapes;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) shapes.push_back(*mesh.GetBlendShape(i));
        // The shapes were copied first because this empties the list. Their deltas are offsets,
        // not positions, so they take the 3x3 part and no translation.
        mesh.ClearBlendShapes();
        for (auto& s : shapes) {
            for (auto& d : s.deltaVertices) d = l * d;
            for (auto& d : s.deltaNormals) d = nm * d;
            mesh.AddBlendShape(s.name, std::move(s.deltaVertices), std::move(s.deltaNormals));
        }
    }
    mesh.RecalculateBounds();
    mesh.MarkDirty();
}

void Append(Mesh& dst, const Mesh& src, const glm::mat4& mtx, int submesh) {
    const size_t base = dst.vertices.size();
    const size_t n = src.vertices.size();
    // Works on a copy, so src keeps its own positions and may even be the same mesh as dst. base
    // and n are read before anything grows. The blend shapes of src are not carried over.
    Mesh moved = src;
    moved.ClearBlendShapes();
    Transform(moved, mtx);
    // Keep every attribute array the same length as the positions.
    auto fill = [&](auto& dv, const auto& sv, auto def) {
        // An attribute counts as present only when it has one entry per vertex. If just one mesh
        // has it, the other side gets the default: 4 uncoloured vertices plus 3 coloured ones give
        // 4 whites, then the 3 colours. If neither has it, it is left alone, except that an empty
        // dst is filled with defaults.
        bool dstHas = dv.size() == base && base > 0;
        bool srcHas = sv.size() == n && n > 0;
        if (!dstHas && !srcHas && base > 0) return;
        if (!dstHas) dv.assign(base, def);
        if (srcHas) dv.insert(dv.end(), sv.begin(), sv.end());
        else dv.insert(dv.end(), n, def);
    };
    fill(dst.normals, moved.normals, glm::vec3(0.0f, 1.0f, 0.0f));
    fill(dst.uv, moved.uv, glm::vec2(0.0f));
    fill(dst.colors, moved.colors, glm::vec4(1.0f));
    dst.vertices.insert(dst.vertices.end(), moved.vertices.begin(), moved.vertices.end());
    for (int s = 0; s < moved.subMeshCount(); ++s) {
        // A negative submesh keeps the source's submesh numbers; otherwise all its triangles go
        // into the one given. Indices shift by base because the new vertices follow the old ones.
        int target = submesh >= 0 ? submesh : s;
        if (target >= dst.subMeshCount()) dst.submeshes.resize(target + 1);
        for (uint32_t i : moved.submeshes[s]) dst.submeshes[target].push_back(static_cast<uint32_t>(base + i));
    }
    dst.RecalculateBounds();
    dst.MarkDirty();
}

// Parts are added in list order, and those without a mesh are skipped. An empty list still returns
// a mesh with one empty submesh.
Mesh Merge(const std::vector<MeshPart>& parts) {
    Mesh m;
    for (const MeshPart& p : parts)
        if (p.mesh) Append(m, *p.mesh, p.transform, p.submesh);
    m.name = "Merged";
    if (m.submeshes.empty()) m.submeshes.resize(1);
    return m;
}

void SetColor(Mesh& mesh, glm::vec4 color) {
    mesh.colors.assign(mesh.vertices.size(), color);
    mesh.MarkDirty();
}

// Winding and normals must change together, otherwise the lighting would disagree with the visible
// side. A second call restores the mesh.
void FlipFaces(Mesh& mesh) {
    for (auto& s : mesh.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) std::swap(s[i + 1], s[i + 2]);
    for (auto& n : mesh.normals) n = -n;
    mesh.MarkDirty();
}

void Deform(Mesh& mesh, const std::function<glm::vec3(glm::vec3)>& fn) {
    if (!fn) return;
    // The bounds are refreshed first because the step size depends on them: a diagonal of 2 gives
    // eps = 0.002, and tiny meshes use 0.0001.
    mesh.RecalculateBounds();
    const float eps = std::max(1e-4f, 1e-3f * glm::length(mesh.bounds.size()));
    const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        glm::vec3 p = mesh.vertices[i];
        if (hasNormals) {
            // Normals follow the inverse transpose of the deformation's local Jacobian.
            glm::mat3 j;
            for (int a = 0; a < 3; ++a) {
                glm::vec3 d(0.0f);
                d[a] = eps;
                // Column a is the change of fn along axis a, taken from both sides of p. fn
                // therefore runs six extra times per vertex, also at points slightly outside the
                // mesh. If fn doubles x, column 0 is (2,0,0) and the normal's x is halved before
                // normalising.
                j[a] = (fn(p + d) - fn(p - d)) / (2.0f * eps);
            }
            float det = glm::determinant(j);
            // Where the deformation flattens space locally there is no inverse, so the vertex
            // keeps its old normal while its position still moves.
            if (std::abs(det) > 1e-12f) {
                glm::vec3 nn = glm::transpose(glm::inverse(j)) * mesh.normals[i];
                float l = glm::length(nn);
                if (l > 1e-12f) mesh.normals[i] = nn / l;
            }
        }
        mesh.vertices[i] = fn(p);
    }
    mesh.RecalculateBounds();
    mesh.MarkDirty();
}

}  // namespace engine::ProceduralMesh
