// Internal geometry of the physics layer: world-space shapes, ray and sphere-sweep tests and
// overlap tests between shapes and triangles. Pure functions over glm vectors; directions are
// unit length unless a parameter says otherwise. Not included by the game.
#pragma once

#include <glm/glm.hpp>

namespace engine::geom {

struct Sphere {
    glm::vec3 c{0.0f};
    float r = 0.0f;
};
struct Capsule {
    glm::vec3 a{0.0f}, b{0.0f};  // the axis segment
    float r = 0.0f;
};
// An oriented box: centre, three unit axes and the half size along each.
struct Obb {
    glm::vec3 c{0.0f};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glm::vec3 half{0.0f};
};
struct Aabb {
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool Overlaps(const Aabb& o) const {
        return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z && hi.z >= o.lo.z;
    }
};
// Where a ray or sweep first touches a shape.
struct Hit {
    float t = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// --- Closest points -----------------------------------------------------------------------------
glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
glm::vec3 ClosestPointInObb(const glm::vec3& p, const Obb& box);
// Squared distance between segments p1-q1 and p2-q2; c1, c2 receive the closest points.
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2);
float SegmentTriangleDistSq(const glm::vec3& p, const glm::vec3& q, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c);
float SegmentObbDistSq(const glm::vec3& p, const glm::vec3& q, const Obb& box);

// --- Rays (no hit when the ray starts inside a solid shape) ------------------------------------
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const Sphere& s, float maxT, Hit& hit);
// Where a ray first meets a sphere, whatever its length: false when it never does (or starts
// inside). RaySphere is this and a check against maxT.
bool RaySphereFirst(const glm::vec3& o, const glm::vec3& d, const Sphere& s, float& t);
// `ends` (optional): RaySphereFirst's answers for the spheres at cap.a and cap.b, as a time or
// a negative number for a miss, known from an earlier call with the same ray and radius.
bool RayCapsule(const glm::vec3& o, const glm::vec3& d, const Capsule& cap, float maxT, Hit& hit,
                const float* ends = nullptr);
// A ray against the box [-half, half] given in the box's own frame; `d` need not be unit length
// (t is in the caller's units). `normal` is the box-frame face normal.
bool RayBoxLocal(const glm::vec3& o, const glm::vec3& d, const glm::vec3& half, float maxT, float& t,
                 glm::vec3& normal);
// Möller-Trumbore; u, v are the weights of b and c. `det` > 0 means the front face (clockwise
// winding seen from the front, cross(b - a, c - a) pointing out) faces the ray.
bool RayTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float maxT, float& t, float& u, float& v, float& det);
// Slab test against an axis-aligned box; `d` need not be unit length. tEnter may be negative
// when the origin is inside.
bool RayAabb(const glm::vec3& o, const glm::vec3& invD, const Aabb& box, float maxT, float& tEnter);

// --- Sphere sweeps (no hit for shapes the sphere overlaps at the start) ------------------------
// `corners` (optional): RaySphereFirst's answers for balls of radius r at a, b and c (a
// negative number for a miss), for sweeps that meet the same corner in several triangles.
bool SweepSphereTriangle(const glm::vec3& o, const glm::vec3& d, float r, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c, float maxT, Hit& hit, const float* corners = nullptr);
bool SweepSphereObb(const glm::vec3& o, const glm::vec3& d, float r, const Obb& box, float maxT, Hit& hit);

// --- Overlaps -------------------------------------------------------------------------------------
bool Overlap(const Sphere& a, const Sphere& b);
bool Overlap(const Sphere& a, const Capsule& b);
bool Overlap(const Sphere& a, const Obb& b);
bool Overlap(const Capsule& a, const Capsule& b);
bool Overlap(const Capsule& a, const Obb& b);
bool Overlap(const Obb& a, const Obb& b);
bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Sphere& s);
bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Capsule& s);
bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Obb& s);

// --- Bounds ---------------------------------------------------------------------------------------
Aabb BoundsOf(const Sphere& s);
Aabb BoundsOf(const Capsule& s);
Aabb BoundsOf(const Obb& s);

}  // namespace engine::geom
