// Collider shapes in world space and their ray, sphere-cast and overlap tests.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Turns each collider's local settings and transform into world-space answers for casts, overlaps
// and bounds. The public Raycast normalises the direction before it calls the virtual
// RaycastShape, so the ray parameter there is a world distance. Spheres, boxes and capsules
// rebuild their world shape for a query and hand it to the geom functions, so they keep no cache
// that could go stale. Mesh colliders walk a triangle tree in local space instead; their casts,
// overlaps and bounds first call Refresh, which rereads a followed mesh whose version has changed.
// These const queries write mutable members, among them the per-vertex scratch of the sphere cast.
float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Transforms all eight corners and takes their extremes, so the result encloses the turned box but
// can be larger than what the box held. Callers may use it to rule things out, not to confirm a
// contact.
geom::Aabb TransformBox(const geom::Aabb& box, const glm::mat4& m) {
    // Starts inside out, so the first corner replaces both ends. The low start for hi is -max()
    // because min() of a float type is the smallest positive value, not the most negative one.
    geom::Aabb out{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick low or high per axis: i = 5 (binary 101) gives hi.x, lo.y,
        // hi.z.
        glm::vec3 p((i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, (i & 4) ? box.hi.z : box.lo.z);
        glm::vec3 w = glm::vec3(m * glm::vec4(p, 1.0f));
        out.lo = glm::min(out.lo, w);
        out.hi = glm::max(out.hi, w);
    }
    return out;
}

// Barycentric weights of p (on the triangle's plane) for the corners a, b, c.
glm::vec3 Barycentric(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    glm::vec3 v0 = b - a, v1 = c - a, v2 = p - a;
    float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
    float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
    // Cramer's rule on the two equations for v and w. With a = (0,0,0), b = (2,0,0), c = (0,2,0)
    // and p = (1,0.5,0): d00 = d11 = 4, d01 = 0, d20 = 2, d21 = 1, so denom = 16 and the weights
    // are (0.25, 0.5, 0.25).
    float denom = d00 * d11 - d01 * d01;
    // Corners on one line give a denominator near zero; all the weight then goes to a instead of
    // dividing by it.
    if (std::abs(denom) < 1e-20f) return {1.0f, 0.0f, 0.0f};
    float v = (d11 * d20 - d01 * d21) / denom;
    float w = (d00 * d21 - d01 * d20) / denom;
    return {1.0f - v - w, v, w};
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and climbs towards the root. A disabled Rigidbody is
    // passed over and the climb goes on, so a body further up can still be the answer.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    geom::Aabb b = WorldBounds();
    return Bounds::FromMinMax(b.lo, b.hi);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float len = glm::length(ray.direction);
    // A zero direction cannot be normalised, so it counts as a miss, as does a range of zero or
    // less.
    if (len <= 0.0f || maxDistance <= 0.0f) return false;
    // The shape test fills a fresh hit, so a miss leaves the caller's `hit` as it was, and fields
    // that a shape does not set keep their defaults rather than values from an earlier cast.
    RaycastHit h;
    if (!RaycastShape(ray.origin, ray.direction / len, maxDistance, h)) return false;
    h.collider = const_cast<Collider*>(this);
    h.rigidbody = attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &transform();
    hit = h;
    return true;
}

void Collider::OnEnable() { PhysicsSystem::Instance().AddCollider(*this); }

void Collider::OnDisable() {
    // A collider can be disabled after the physics system has gone; the check keeps Instance()
    // from being called then.
    if (PhysicsSystem::Exists()) PhysicsSystem::Instance().RemoveCollider(*this);
}

// ---------------------------------------------------------------------------------------------
// SphereCollider

geom::Sphere SphereCollider::WorldSphere() const {
    // A sphere has to stay a sphere under uneven scale, so the largest axis decides: radius 0.5
    // with scale (1, 3, 2) gives 1.5. The absolute values keep the radius from going negative
    // under a mirrored scale.
    return {transform().TransformPoint(center), std::abs(radius) * MaxAbs(transform().lossyScale())};
}

bool SphereCollider::RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const {
    geom::Hit h;
    if (!geom::RaySphere(o, d, WorldSphere(), maxT, h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.t;
    return true;
}

bool SphereCollider::SphereCastShape(const glm::vec3& o, const glm::vec3& d, float r, float maxT,
                                     RaycastHit& hit) const {
    geom::Sphere s = WorldSphere();
    geom::Hit h;
    // A ball of radius r meets the sphere when its centre meets a sphere of the summed radii, so
    // the sweep becomes a ray test.
    if (!geom::RaySphere(o, d, {s.c, s.r + r}, maxT, h)) return false;
    hit.normal = h.normal;
    // The ray's own hit point is the centre of the moving ball, so the contact is put back on the
    // unenlarged surface. With s.r = 1 at the origin and r = 0.5 cast along +x from x = -5,
    // distance is 3.5 and the point is (-1, 0, 0).
    hit.point = s.c + h.normal * s.r;
    hit.distance = h.t;
    return true;
}

bool SphereCollider::OverlapsSphere(const geom::Sphere& s) const { return geom::Overlap(s, WorldSphere()); }

WorldShape SphereCollider::Shape() const {
    WorldShape w;
    w.kind = WorldShape::Kind::Sphere;
    w.sphere = WorldSphere();
    return w;
}

geom::Aabb SphereCollider::WorldBounds() const { return geom::BoundsOf(WorldSphere()); }

// ---------------------------------------------------------------------------------------------
// BoxCollider

geom::Obb BoxCollider::WorldBox() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    geom::Obb b;
    b.c = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        // A matrix column is the world image of one local axis: its direction is the box axis and
        // its length the scale along it, which goes into the half size.
        glm::vec3 col(m[i]);
        float len = glm::length(col);
        // An axis scaled to zero has no direction left; a plain unit axis stands in, avoiding a
        // division by zero, and the half size on that axis becomes 0.
        b.axis[i] = len > 0.0f ? col / len : glm::vec3(i == 0, i == 1, i == 2);
        b.half[i] = std::abs(size[i]) * 0.5f * len;
    }
    return b;
}

bool BoxCollider::RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const {
    // In the box's own space the box is [-size/2, size/2]; the ray parameter stays the world distance.
    glm::mat4 m = glm::translate(transform().localToWorldMatrix(), center);
    glm::mat4 inv = glm::inverse(m);
    glm::vec3 lo = glm::vec3(inv * glm::vec4(o, 1.0f));
    // The direction is deliberately not normalised again. With x scaled by 2, a world direction
    // (1,0,0) becomes (0.5,0,0); from world x = -3 the local start is -1.5, and the face at -0.5
    // is reached at t = 2, which is also the world distance.
    glm::vec3 ld = glm::mat3(inv) * d;
    float t;
    glm::vec3 n;
    if (!geom::RayBoxLocal(lo, ld, glm::abs(size) * 0.5f, maxT, t, n)) return false;
    hit.distance = t;
    hit.point = o + d * t;
    // Normals go through the inverse transpose, which keeps them perpendicular to the face under
    // uneven scale; the matrix itself would tilt them. The result is normalised since scale
    // changes its length.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(inv)) * n);
    return true;
}

bool BoxCollider::SphereCastShape(const glm::vec3& o, const glm::vec3& d, float r, float maxT, RaycastHit& hit) const {
    geom::Hit h;
    if (!geom::SweepSphereObb(o, d, r, WorldBox(), maxT, h)) return false;
    hit.distance = h.t;
    hit.point = h.point;
    hit.normal = h.normal;
    return true;
}

bool BoxCollider::OverlapsSphere(const geom::Sphere& s) const { return geom::Overlap(s, WorldBox()); }

WorldShape BoxCollider::Shape() const {
    WorldShape w;
    w.kind = WorldShape::Kind::Box;
    w.box = WorldBox();
    return w;
}

geom::Aabb BoxCollider::WorldBounds() const { return geom::BoundsOf(WorldBox()); }

// ---------------------------------------------------------------------------------------------
// CapsuleCollider

geom::Capsule CapsuleCollider::WorldCapsule() const {
    // An out-of-range direction is clamped, so it can index the scale vector. The other two axes
    // follow cyclically: axis 1 gives 2 and 0.
    int axis = std::clamp(direction, 0, 2);
    int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    glm::vec3 s = glm::abs(transform().lossyScale());
    float r = std::abs(radius) * std::max(s[o1], s[o2]);
    // The half height is at least the radius, so seg cannot go below 0. Radius 0.5 and height 2 at
    // scale 1 give a seg of 0.5; with height 0.5 the seg is 0 and the capsule is a sphere.
    float halfHeight = std::max(std::abs(height) * s[axis] * 0.5f, r);
    glm::vec3 c = transform().TransformPoint(center);
    glm::vec3 unit(0.0f);
    unit[axis] = 1.0f;
    glm::vec3 dir = glm::normalize(transform().rotation() * unit);
    float seg = halfHeight - r;
    return {c - dir * seg, c + dir * seg, r};
}

bool CapsuleCollider::RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const {
    geom::Hit h;
    if (!geom::RayCapsule(o, d, WorldCapsule(), maxT, h)) return false;
    hit.distance = h.t;
    hit.point = h.point;
    hit.normal = h.normal;
    return true;
}

bool CapsuleCollider::SphereCastShape(const glm::vec3& o, const glm::vec3& d, float r, float maxT,
                                      RaycastHit& hit) const {
    geom::Capsule c = WorldCapsule();
    geom::Hit h;
    if (!geom::RayCapsule(o, d, {c.a, c.b, c.r + r}, maxT, h)) return false;
    hit.distance = h.t;
    hit.normal = h.normal;
    // h.point is where the ball's centre stops, on the grown capsule. Its nearest point on the
    // core segment plus the original radius along the normal gives the contact on the real
    // surface.
    hit.point = geom::ClosestPointOnSegment(h.point, c.a, c.b) + h.normal * c.r;
    return true;
}

bool CapsuleCollider::OverlapsSphere(const geom::Sphere& s) const { return geom::Overlap(s, WorldCapsule()); }

WorldShape CapsuleCollider::Shape() const {
    WorldShape w;
    w.kind = WorldShape::Kind::Capsule;
    w.capsule = WorldCapsule();
    return w;
}

geom::Aabb CapsuleCollider::WorldBounds() const { return geom::BoundsOf(WorldCapsule()); }

// ---------------------------------------------------------------------------------------------
// MeshCollider

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mMesh = std::move(mesh);
    // Setting the flag forces a reread at the next query even when the version number matches, as
    // it can for the same mesh or for another one with an equal version.
    mDirty = true;
}

void MeshCollider::SetTriangles(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                                std::vector<glm::vec2> uv) {
    // Letting go of the mesh makes Refresh return at once from now on, so the triangles given here
    // are not overwritten.
    mMesh.reset();
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    mUv = std::move(uv);
    if (!mUv.empty() && mUv.size() != mVertices.size()) {
        Log::Write("MeshCollider: " + gameObject().name + ": " + std::to_string(mUv.size()) +
                   " texture coordinates for " + std::to_string(mVertices.size()) + " vertices; ignored");
        mUv.clear();
    }
    // Drops a trailing incomplete triangle: 7 indices become 6.
    mIndices.resize(mIndices.size() / 3 * 3);
    size_t kept = 0;
    for (size_t i = 0; i + 2 < mIndices.size(); i += 3) {
        if (mIndices[i] >= mVertices.size() || mIndices[i + 1] >= mVertices.size() ||
            mIndices[i + 2] >= mVertices.size())
            continue;
        // Valid triangles are moved down in place. kept never passes i, so no unread index is
        // overwritten. Later triangles take lower numbers when one is left out, and triangleIndex
        // in a hit counts the filtered list.
        for (int k = 0; k < 3; ++k) mIndices[kept + k] = mIndices[i + k];
        kept += 3;
    }
    if (kept != mIndices.size())
        Log::Write("MeshCollider: " + gameObject().name + ": " + std::to_string((mIndices.size() - kept) / 3) +
                   " triangles point past the vertices; left out");
    mIndices.resize(kept);
    // The tree is built after the filtering, so the triangle numbers it hands back match mIndices
    // and every index lies within mVertices.
    mBvh.Build(mVertices, mIndices);
    mDirty = false;
}

void MeshCollider::Refresh() const {
    if (!mMesh) return;
    if (!mDirty && mMesh->version() == mMeshVersion) return;
    mMeshVersion = mMesh->version();
    std::vector<uint32_t> indices;
    // Submeshes are joined in order into one list, so triangle numbers run on from one submesh to
    // the next.
    for (const auto& sub : mMesh->submeshes) indices.insert(indices.end(), sub.begin(), sub.end());
    auto self = const_cast<MeshCollider*>(this);
    auto keep = mMesh;  // SetTriangles drops the mesh; keep following it
    // The vertices and texture coordinates are copied into the by-value parameters, so this
    // collider filters and clears its own copies and leaves the shared mesh unchanged.
    self->SetTriangles(mMesh->vertices, std::move(indices), mMesh->uv);
    self->mMesh = std::move(keep);
    mDirty = false;
}

int MeshCollider::triangleCount() const {
    Refresh();
    return static_cast<int>(mIndices.size() / 3);
}

void MeshCollider::FillHit(uint32_t tri, float u, float v, RaycastHit& hit) const {
    hit.triangleIndex = static_cast<int>(tri);
    // u belongs to the second corner and v to the third, the order RayTriangle reports; the first
    // corner gets the rest, so the weights sum to 1.
    hit.barycentricCoordinate = glm::vec3(1.0f - u - v, u, v);
    if (!mUv.empty()) {
        const glm::vec2& t0 = mUv[mIndices[tri * 3]];
        const glm::vec2& t1 = mUv[mIndices[tri * 3 + 1]];
        const glm::vec2& t2 = mUv[mIndices[tri * 3 + 2]];
        hit.textureCoord = t0 * (1.0f - u - v) + t1 * u + t2 * v;
    }
}

bool MeshCollider::RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const {
    Refresh();
    if (mBvh.empty()) return false;
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::mat4 inv = glm::inverse(m);
    glm::vec3 lo = glm::vec3(inv * glm::vec4(o, 1.0f));
    glm::vec3 ld = glm::mat3(inv) * d;
    bool backfaces = PhysicsSystem::Instance().queriesHitBackfaces;
    bool found = false;
    uint32_t bestTri = 0;
    float bestT = maxT, bestU = 0.0f, bestV = 0.0f;
    mBvh.Ray(lo, ld, maxT, 0.0f, [&](uint32_t tri, float& limit) {
        const glm::vec3& a = mVertices[mIndices[tri * 3]];
        const glm::vec3& b = mVertices[mIndices[tri * 3 + 1]];
        const glm::vec3& c = mVertices[mIndices[tri * 3 + 2]];
        float t, u, v, det;
        if (!geom::RayTriangle(lo, ld, a, b, c, limit, t, u, v, det)) return;
        // RayTriangle's determinant is negative when the ray runs along the triangle's winding
        // normal, that is, when it comes from behind.
        if (det < 0.0f && !backfaces) return;
        // The `!found` part lets the first hit count even at exactly maxT. Lowering `limit`
        // afterwards makes the later triangle tests reject farther hits.
        if (t < bestT || !found) {
            found = true;
            bestT = t;
            bestTri = tri;
            bestU = u;
            bestV = v;
            limit = t;
        }
    });
    if (!found) return false;
    const glm::vec3& a = mVertices[mIndices[bestTri * 3]];
    const glm::vec3& b = mVertices[mIndices[bestTri * 3 + 1]];
    const glm::vec3& c = mVertices[mIndices[bestTri * 3 + 2]];
    glm::vec3 n = glm::normalize(glm::transpose(glm::mat3(inv)) * glm::cross(b - a, c - a));
    // With back faces allowed, the winding normal can point along the ray; it is flipped so that
    // the reported normal faces the cast.
    if (glm::dot(n, d) > 0.0f) n = -n;
    hit.distance = bestT;
    hit.point = o + d * bestT;
    hit.normal = n;
    FillHit(bestTri, bestU, bestV, hit);
    return true;
}

bool MeshCollider::SphereCastShape(const glm::vec3& o, const glm::vec3& d, float r, float maxT,
                                   RaycastHit& hit) const {
    Refresh();
    if (mBvh.empty()) return false;
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::mat4 inv = glm::inverse(m);
    glm::mat3 inv3(inv);
    glm::vec3 lo = glm::vec3(inv * glm::vec4(o, 1.0f));
    glm::vec3 ld = inv3 * d;
    // A world sphere of radius r fits in a local sphere of r times the inverse's largest stretch,
    // which the Frobenius norm bounds from above.
    float frob = std::sqrt(glm::dot(inv3[0], inv3[0]) + glm::dot(inv3[1], inv3[1]) + glm::dot(inv3[2], inv3[2]));
    // With a uniform scale of 2 and r = 1 this is about 0.866, while the tighter r * stretch below
    // is about 0.5.
    float grow = r * frob;
    // For leaving out what the ball cannot reach, a tighter bound on that stretch: the square
    // root of the largest row sum of |inv3^T inv3|, exact for a uniform scale. The slack covers
    // the sweep's tolerance on its contact point (1e-4) and rounding at the ray's distance.
    glm::mat3 gram = glm::transpose(inv3) * inv3;
    float rowMax = 0.0f;
    for (int i = 0; i < 3; ++i)
        rowMax = std::max(rowMax, std::abs(gram[0][i]) + std::abs(gram[1][i]) + std::abs(gram[2][i]));
    const float stretch = std::sqrt(rowMax) * 1.001f;
    const float far = std::max({std::abs(o.x), std::abs(o.y), std::abs(o.z)});
    // For an unscaled object, an origin whose largest coordinate is 100 and r = 0.5, this is
    // (0.001 + 0.001 + 0.0005) * 1.001, about 0.0025.
    const float slack = (1e-3f + far * 1e-5f + r * 1e-3f) * stretch;
    bool backfaces = PhysicsSystem::Instance().queriesHitBackfaces;
    glm::mat3 normalMatrix = glm::transpose(inv3);
    bool found = false;
    geom::Hit best;
    uint32_t bestTri = 0;
    glm::vec3 wa, wb, wc;
    // A vertex is shared by several triangles: its world place and the ball's meeting with it
    // are worked out once a cast.
    if (mCastCorners.size() != mVertices.size()) mCastCorners.assign(mVertices.size(), CastCorner{{}, 0.0f, 0});
    // Raising the stamp outdates all cached corners without touching them. Stamp 0 marks a corner
    // never worked out, so when the counter wraps the stamps are cleared and counting restarts at
    // 1; otherwise very old entries could pass as current.
    if (++mCastStamp == 0) {
        for (CastCorner& k : mCastCorners) k.stamp = 0;
        mCastStamp = 1;
    }
    auto corner = [&](uint32_t v) -> const CastCorner& {
        CastCorner& k = mCastCorners[v];
        if (k.stamp != mCastStamp) {
            k.world = glm::vec3(m * glm::vec4(mVertices[v], 1.0f));
            float t;
            k.meets = geom::RaySphereFirst(o, d, {k.world, r}, t) ? t : -1.0f;
            k.stamp = mCastStamp;
        }
        return k;
    };
    mBvh.SweptBall(lo, ld, maxT, grow, r * stretch, slack, [&](uint32_t tri, float& limit) {
        const uint32_t ia = mIndices[tri * 3], ib = mIndices[tri * 3 + 1], ic = mIndices[tri * 3 + 2];
        const glm::vec3& a = mVertices[ia];
        const glm::vec3& b = mVertices[ib];
        const glm::vec3& c = mVertices[ic];
        // Faces pointing along the cast or edge-on to it are dropped before their corners are
        // worked out. The unnormalised normal will do, as only the sign matters.
        if (!backfaces && glm::dot(normalMatrix * glm::cross(b - a, c - a), d) >= 0.0f) return;
        const CastCorner &ka = corner(ia), &kb = corner(ib), &kc = corner(ic);
        const glm::vec3 A = ka.world, B = kb.world, C = kc.world;
        // The ball's centre must enter the triangle's box grown by r before the ball can touch the
        // triangle.
        geom::Aabb reach{glm::min(A, glm::min(B, C)) - glm::vec3(r), glm::max(A, glm::max(B, C)) + glm::vec3(r)};
        float enter;
        if (!geom::RayAabb(o, d, reach, limit, enter)) return;  // cheap test before the exact sweep
        geom::Hit h;
        // The order must match A, B, C, because the sweep reads these times by corner number.
        const float meets[3] = {ka.meets, kb.meets, kc.meets};
        if (!geom::SweepSphereTriangle(o, d, r, A, B, C, limit, h, meets)) return;
        if (!found || h.t < best.t) {
            found = true;
            best = h;
            bestTri = tri;
            wa = A;
            wb = B;
            wc = C;
            limit = h.t;
        }
    });
    if (!found) return false;
    hit.distance = best.t;
    hit.point = best.point;
    hit.normal = glm::dot(best.normal, d) > 0.0f ? -best.normal : best.normal;
    // The sweep gives no u and v, so they are found from the contact point. World corners serve as
    // well as local ones, since an affine transform keeps barycentric weights.
    glm::vec3 bc = Barycentric(best.point, wa, wb, wc);
    FillHit(bestTri, bc.y, bc.z, hit);
    return true;
}

void MeshCollider::ForTrianglesNear(
    const geom::Aabb& worldBox,
    const std::function<bool(const glm::vec3&, const glm::vec3&, const glm::vec3&)>& fn) const {
    Refresh();
    if (mBvh.empty()) return;
    const glm::mat4& m = transform().localToWorldMatrix();
    // The box around the turned query box can be larger than the query, so `fn` may see triangles
    // that lie outside worldBox and has to do its own exact test.
    geom::Aabb local = TransformBox(worldBox, glm::inverse(m));
    mBvh.Overlapping(local, [&](uint32_t tri) {
        glm::vec3 A = glm::vec3(m * glm::vec4(mVertices[mIndices[tri * 3]], 1.0f));
        glm::vec3 B = glm::vec3(m * glm::vec4(mVertices[mIndices[tri * 3 + 1]], 1.0f));
        glm::vec3 C = glm::vec3(m * glm::vec4(mVertices[mIndices[tri * 3 + 2]], 1.0f));
        return fn(A, B, C);
    });
}

bool MeshCollider::OverlapsSphere(const geom::Sphere& s) const {
    bool hit = false;
    ForTrianglesNear(geom::BoundsOf(s), [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        // Plain assignment is enough because returning false ends the walk at the first overlap,
        // so no later triangle can reset the result.
        hit = geom::TriangleOverlaps(a, b, c, s);
        return !hit;
    });
    return hit;
}

WorldShape MeshCollider::Shape() const {
    WorldShape w;
    // Only the kind is set; the triangles do not fit in a WorldShape and are reached through
    // ForTrianglesNear.
    w.kind = WorldShape::Kind::Mesh;
    return w;
}

geom::Aabb MeshCollider::WorldBounds() const {
    Refresh();
    if (mBvh.empty()) {
        // Without triangles there is no box to transform, so a box of zero size at the object's
        // position is returned.
        glm::vec3 p = transform().position();
        return {p, p};
    }
    return TransformBox(mBvh.bounds(), transform().localToWorldMatrix());
}

}  // namespace engine
