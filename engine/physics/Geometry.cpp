// Closest points, rays, sweeps and overlaps (after the standard real-time collision formulas).
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geom {

namespace {
// Answers distance, ray, sweep and overlap questions for simple shapes, with closest-point
// functions as the base for much of the rest. Sweeps of a ball are turned into rays against shapes
// grown by its radius: faces are moved outwards and edges become capsules. Casts keep the nearest
// time so far in `best` and pass it on as the limit for the next part. Sphere and capsule rays
// need a unit direction, while the box and triangle rays take any length and measure t in
// multiples of it. Apart from RayAabb, casts against solid shapes report no hit when they start
// inside.
constexpr float kEps = 1e-7f;
float Dist2(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Closest points

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // The limit applies to the squared length, so a segment shorter than about 0.0003 counts as
    // the point a.
    if (len2 <= kEps) return a;
    // The projection onto the line is clamped to the segment: for a = (0,0,0), b = (4,0,0) and p =
    // (6,1,0), 24 / 16 = 1.5 becomes 1 and the answer is b.
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Finds which region of the triangle p projects into, testing corners, then edges, then the
// inside, and returns from the first that fits. The dot products are shared between the tests, so
// their order matters.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc is the unscaled weight of corner c; zero or less means p projects onto or beyond edge ab.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        // d1 - d3 equals the squared length of ab, so v is the fraction along the edge. For a =
        // (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,5): d1 = 4, d3 = -12, v = 0.25 and the
        // point is (1, 0, 0).
        float v = d1 / (d1 - d3);
        return a + ab * v;
    }
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        float w = d2 / (d2 - d6);
        return a + ac * w;
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        // The two terms are the projections onto bc measured from b and from c; together they make
        // up its squared length.
        float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return b + (c - b) * w;
    }
    float sum = va + vb + vc;
    if (std::abs(sum) <= kEps) {  // a degenerate triangle: the nearest of its edges
        glm::vec3 best = ClosestPointOnSegment(p, a, b);
        for (glm::vec3 q : {ClosestPointOnSegment(p, b, c), ClosestPointOnSegment(p, c, a)})
            if (Dist2(p, q) < Dist2(p, best)) best = q;
        return best;
    }
    float denom = 1.0f / sum;
    // Inside the triangle, each weight is its share of the sum, and a takes what remains.
    float v = vb * denom, w = vc * denom;
    return a + ab * v + ac * w;
}

glm::vec3 ClosestPointInObb(const glm::vec3& p, const Obb& box) {
    glm::vec3 d = p - box.c;
    glm::vec3 q = box.c;
    for (int i = 0; i < 3; ++i) {
        // Clamping along each box axis leaves a point inside the box unchanged, so its distance is
        // 0. This relies on the axes being perpendicular and of unit length.
        float dist = std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
        q += box.axis[i] * dist;
    }
    return q;
}

// Minimises the distance over s on the first segment and t on the second, both kept in 0 to 1. c1
// and c2 receive the closest points, also when a segment has shrunk to a point.
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s, t;
    if (a <= kEps && e <= kEps) {
        c1 = p1;
        c2 = p2;
        return Dist2(c1, c2);
    }
    if (a <= kEps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // denom goes to zero for parallel segments, where many pairs are equally near; s = 0
            // is taken and t follows from it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t has to be clamped, the earlier s no longer fits and is worked out again for
            // that end. For (0,0,0)-(4,0,0) and (1,1,0)-(1,3,0), t = -0.5 becomes 0, s = 0.25, and
            // the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return Dist2(c1, c2);
}

float SegmentTriangleDistSq(const glm::vec3& p, const glm::vec3& q, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
    float t, u, v, det;
    // The direction is the whole segment, so a limit of 1 stops at q. A crossing means distance 0;
    // without one, the nearest pair involves an end of the segment or an edge of the triangle,
    // which the tests below cover.
    if (RayTriangle(p, q - p, a, b, c, 1.0f, t, u, v, det)) return 0.0f;
    float best = std::min(Dist2(p, ClosestPointOnTriangle(p, a, b, c)), Dist2(q, ClosestPointOnTriangle(q, a, b, c)));
    glm::vec3 c1, c2;
    best = std::min(best, SegmentSegmentDistSq(p, q, a, b, c1, c2));
    best = std::min(best, SegmentSegmentDistSq(p, q, b, c, c1, c2));
    best = std::min(best, SegmentSegmentDistSq(p, q, c, a, c1, c2));
    return best;
}

float SegmentObbDistSq(const glm::vec3& p, const glm::vec3& q, const Obb& box) {
    // The distance from a point moving along the segment to a convex box is convex in the
    // segment parameter, so a golden-section search finds its minimum.
    auto f = [&](float s) {
        glm::vec3 x = p + (q - p) * s;
        return Dist2(x, ClosestPointInObb(x, box));
    };
    // This ratio satisfies g * g = 1 - g, so one inner point of the old bracket falls on an inner
    // point of the new one and each step needs just one new evaluation.
    constexpr float g = 0.61803398875f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Each step keeps 0.618 of the bracket, so 48 steps shrink it to about 1e-10 of its start,
    // finer than a float resolves near 1.
    for (int i = 0; i < 48; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    // The inner points approach the ends without being placed on them, so both ends are tested as
    // well.
    return std::min({f(0.0f), f(1.0f), f1, f2});
}

// ---------------------------------------------------------------------------------------------
// Rays

bool RaySphereFirst(const glm::vec3& o, const glm::vec3& d, const Sphere& s, float& t) {
    glm::vec3 m = o - s.c;
    // Solves t*t + 2*b*t + c = 0, which holds only for a unit direction. From (-5,0,0) along +x to
    // a unit sphere at the origin: c = 24, b = -5, disc = 1 and t = 4.
    float c = glm::dot(m, m) - s.r * s.r;
    if (c <= 0.0f) return false;  // starts inside
    float b = glm::dot(m, d);
    if (b > 0.0f) return false;  // outside and pointing away
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    // With c above 0 and b at most 0 the root cannot be negative in exact arithmetic; this removes
    // rounding error, as callers read a negative time as no meeting.
    if (t < 0.0f) t = 0.0f;
    return true;
}

namespace {
// RaySphere from a known first time (negative: no meeting).
bool SphereHitAt(const glm::vec3& o, const glm::vec3& d, const Sphere& s, float t, float maxT, Hit& hit) {
    if (t < 0.0f || t > maxT) return false;
    hit.t = t;
    hit.point = o + d * t;
    // A sphere of radius zero has no surface direction, so the normal points back along the ray.
    hit.normal = s.r > 0.0f ? (hit.point - s.c) / s.r : -d;
    return true;
}
}  // namespace

bool RaySphere(const glm::vec3& o, const glm::vec3& d, const Sphere& s, float maxT, Hit& hit) {
    float t;
    if (!RaySphereFirst(o, d, s, t)) return false;
    return SphereHitAt(o, d, s, t, maxT, hit);
}

// Tests the side of the cylinder, then the spheres at both ends, and keeps the earliest hit.
// `ends` may hold the first meeting times with the end spheres for the same ray and radius,
// negative for none, which saves working them out again.
bool RayCapsule(const glm::vec3& o, const glm::vec3& d, const Capsule& cap, float maxT, Hit& hit, const float* ends) {
    if (Dist2(o, ClosestPointOnSegment(o, cap.a, cap.b)) <= cap.r * cap.r) return false;  // starts inside
    bool found = false;
    float best = maxT;
    glm::vec3 ba = cap.b - cap.a, oa = o - cap.a;
    float baba = glm::dot(ba, ba);
    if (baba > kEps) {
        float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa), rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
        // The quadratic is scaled by the squared axis length, so the axis need not be normalised.
        // A drops to zero when the ray runs parallel to the axis; the side cannot be entered then,
        // which leaves the end spheres.
        float A = baba - bard * bard;
        float B = baba * rdoa - baoa * bard;
        float C = baba * oaoa - baoa * baoa - cap.r * cap.r * baba;
        float h = B * B - A * C;
        if (A > kEps && h >= 0.0f) {
            float t = (-B - std::sqrt(h)) / A;
            // y is the place along the axis times its squared length, so the side reaches from 0
            // to baba. For a = (0,0,0), b = (0,2,0), r = 0.5 and a ray from (-3,1,0) along +x: A =
            // 4, B = -12, C = 35, t = 2.5 and y = 2, halfway up.
            float y = baoa + t * bard;
            if (t >= 0.0f && y > 0.0f && y < baba && t <= best) {
                best = t;
                found = true;
                hit.t = t;
                hit.point = o + d * t;
                glm::vec3 axisPoint = cap.a + ba * (y / baba);
                hit.normal = glm::normalize(hit.point - axisPoint);
            }
        }
    }
    auto endAt = [&](int i, const glm::vec3& c) {
        if (ends) return ends[i];
        float t;
        return RaySphereFirst(o, d, {c, cap.r}, t) ? t : -1.0f;
    };
    Hit end;
    if (SphereHitAt(o, d, {cap.a, cap.r}, endAt(0, cap.a), best, end)) {
        best = end.t;
        hit = end;
        found = true;
    }
    // For a segment that counts as a point, the sphere at cap.a already covers the shape, so the
    // second one is skipped.
    if (baba > kEps && SphereHitAt(o, d, {cap.b, cap.r}, endAt(1, cap.b), best, end)) {
        hit = end;
        found = true;
    }
    return found;
}

bool RayBoxLocal(const glm::vec3& o, const glm::vec3& d, const glm::vec3& half, float maxT, float& t,
                 glm::vec3& normal) {
    if (std::abs(o.x) <= half.x && std::abs(o.y) <= half.y && std::abs(o.z) <= half.z) return false;  // inside
    float tmin = -std::numeric_limits<float>::infinity(), tmax = maxT;
    int axis = -1;
    // Narrows the ray to its overlap with the slab of each axis: tmin is the latest entry and tmax
    // the earliest exit, and once they cross the box is missed. `axis` remembers which slab was
    // entered last, since that is the face being hit.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its planes; it misses if it starts outside and
        // otherwise this axis sets no limit.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative entry time means the box lies behind the start, as starts inside were turned away
    // above. axis stays -1 when the direction is practically zero.
    if (axis < 0 || tmin < 0.0f || tmin > maxT) return false;
    t = tmin;
    normal = glm::vec3(0.0f);
    // The entered face looks against the direction of travel on that axis.
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool RayTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float maxT, float& t, float& u, float& v, float& det) {
    glm::vec3 e1 = b - a, e2 = c - a;
    glm::vec3 p = glm::cross(d, e2);
    // det is positive when the ray runs against cross(b - a, c - a), so callers can tell front
    // from back by its sign. For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,1)
    // along -z: det = 1, u = v = 0.25 and t = 1.
    det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    glm::vec3 s = o - a;
    u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    glm::vec3 q = glm::cross(s, e1);
    v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0.0f && t <= maxT;
}

bool RayAabb(const glm::vec3& o, const glm::vec3& d, const Aabb& box, float maxT, float& tEnter) {
    // Starting at 0 means a ray that begins inside the box succeeds with tEnter = 0, unlike
    // RayBoxLocal. That suits its use as a quick first test.
    float tmin = 0.0f, tmax = maxT;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < box.lo[i] || o[i] > box.hi[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (box.lo[i] - o[i]) * inv, t2 = (box.hi[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    tEnter = tmin;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sweeps

bool SweepSphereTriangle(const glm::vec3& o, const glm::vec3& d, float r, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c, float maxT, Hit& hit, const float* corners) {
    // A strict comparison, so a ball exactly touching at the start is still passed to the tests
    // below.
    if (Dist2(o, ClosestPointOnTriangle(o, a, b, c)) < r * r) return false;  // touching at the start
    bool found = false;
    float best = maxT;
    glm::vec3 n = glm::cross(b - a, c - a);
    float nlen = glm::length(n);
    if (nlen > kEps) {
        n /= nlen;
        float s0 = glm::dot(o - a, n);
        float denom = glm::dot(d, n);
        float side = s0 >= 0.0f ? 1.0f : -1.0f;
        // The face can be met first only if the ball is wholly on one side of the plane and moving
        // towards it. A ball that already cuts the plane can reach the triangle only by an edge or
        // corner.
        if (std::abs(s0) >= r && denom * side < 0.0f) {
            // The time at which the centre is r away from the plane: with a height of 3, r = 1 and
            // denom = -1, it is (1 - 3) / -1 = 2.
            float t = (side * r - s0) / denom;
            glm::vec3 contact = o + d * t - n * (side * r);
            // The contact must lie on the triangle and not just on its plane; 1e-8 is a squared
            // distance, so it may be off by 1e-4.
            if (t >= 0.0f && t <= best && Dist2(contact, ClosestPointOnTriangle(contact, a, b, c)) <= 1e-8f) {
                best = t;
                found = true;
                hit.t = t;
                hit.point = contact;
                hit.normal = n * side;
            }
        }
    }
    const glm::vec3* verts[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& p = *verts[i];
        const glm::vec3& q = *verts[(i + 1) % 3];
        Hit e;
        const float ends[2] = {corners ? corners[i] : 0.0f, corners ? corners[(i + 1) % 3] : 0.0f};
        // An edge grown by r is a capsule whose round ends cover the corners. Neighbouring edges
        // share a corner, so its known time can serve both.
        if (RayCapsule(o, d, {p, q, r}, best, e, corners ? ends : nullptr)) {
            best = e.t;
            found = true;
            hit.t = e.t;
            // e.point is the ball's centre at the contact; the touched point is the nearest one on
            // the edge.
            hit.point = ClosestPointOnSegment(e.point, p, q);
            hit.normal = e.normal;
        }
    }
    return found;
}

bool SweepSphereObb(const glm::vec3& o, const glm::vec3& d, float r, const Obb& box, float maxT, Hit& hit) {
    // Work in the box's frame: the box is [-half, half] there and the sphere stays a sphere.
    glm::vec3 rel = o - box.c;
    glm::vec3 lo(glm::dot(rel, box.axis[0]), glm::dot(rel, box.axis[1]), glm::dot(rel, box.axis[2]));
    glm::vec3 ld(glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2]));
    const glm::vec3& h = box.half;
    glm::vec3 clamped = glm::clamp(lo, -h, h);
    if (Dist2(lo, clamped) < r * r) return false;  // touching at the start
    bool found = false;
    float best = maxT;
    glm::vec3 localPoint(0.0f), localNormal(0.0f);
    for (int i = 0; i < 3; ++i) {
        glm::vec3 grown = h;
        grown[i] += r;
        float t;
        glm::vec3 n;
        // Each pass grows the box by r along one axis and accepts only entry through the two faces
        // that moved out. With half sizes of 1, r = 0.5 and a start at x = -5 along +x, t = 3.5
        // and the contact is at x = -1.
        if (RayBoxLocal(lo, ld, grown, best, t, n) && std::abs(n[i]) > 0.5f) {
            best = t;
            found = true;
            localNormal = n;
            localPoint = lo + ld * t - n * r;
        }
    }
    // For each axis, the four sign pairs give the four edges parallel to it, twelve in all. Their
    // capsules fill the rounded gaps that the grown faces leave at edges and corners.
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float sj : {-1.0f, 1.0f}) {
            for (float sk : {-1.0f, 1.0f}) {
                glm::vec3 base(0.0f);
                base[j] = sj * h[j];
                base[k] = sk * h[k];
                glm::vec3 p = base, q = base;
                p[i] = -h[i];
                q[i] = h[i];
                Hit e;
                if (RayCapsule(lo, ld, {p, q, r}, best, e)) {
                    best = e.t;
                    found = true;
                    localNormal = e.normal;
                    localPoint = ClosestPointOnSegment(e.point, p, q);
                }
            }
        }
    }
    if (!found) return false;
    hit.t = best;
    // The box axes have unit length, so t needs no conversion; only the point and the normal are
    // turned back to world space.
    hit.point = box.c + box.axis[0] * localPoint.x + box.axis[1] * localPoint.y + box.axis[2] * localPoint.z;
    hit.normal = glm::normalize(box.axis[0] * localNormal.x + box.axis[1] * localNormal.y + box.axis[2] * localNormal.z);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Overlaps

bool Overlap(const Sphere& a, const Sphere& b) { return Dist2(a.c, b.c) <= (a.r + b.r) * (a.r + b.r); }

bool Overlap(const Sphere& a, const Capsule& b) {
    float r = a.r + b.r;
    return Dist2(a.c, ClosestPointOnSegment(a.c, b.a, b.b)) <= r * r;
}

bool Overlap(const Sphere& a, const Obb& b) { return Dist2(a.c, ClosestPointInObb(a.c, b)) <= a.r * a.r; }

bool Overlap(const Capsule& a, const Capsule& b) {
    glm::vec3 c1, c2;
    float r = a.r + b.r;
    return SegmentSegmentDistSq(a.a, a.b, b.a, b.b, c1, c2) <= r * r;
}

// The small allowance covers the search in SegmentObbDistSq, which approaches the minimum from
// above.
bool Overlap(const Capsule& a, const Obb& b) { return SegmentObbDistSq(a.a, a.b, b) <= a.r * a.r + 1e-9f; }

// Looks for an axis on which the projections of the boxes do not meet: three axes of a, three of b
// and the nine crosses between them. One such gap proves them apart; without any, they overlap.
// Touching boxes count as overlapping.
bool Overlap(const Obb& a, const Obb& b) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds b's axes in a's frame, so the projections below need just table lookups and
            // the offset t.
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;  // edges near parallel give a near-zero cross axis
        }
    glm::vec3 tw = b.c - a.c;
    float t[3] = {glm::dot(tw, a.axis[0]), glm::dot(tw, a.axis[1]), glm::dot(tw, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        float ra = a.half[i];
        float rb = b.half[0] * AbsR[i][0] + b.half[1] * AbsR[i][1] + b.half[2] * AbsR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.half[0] * AbsR[0][j] + a.half[1] * AbsR[1][j] + a.half[2] * AbsR[2][j];
        float rb = b.half[j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is the cross of a's axis i and b's axis j. It is perpendicular to both, so
            // those two half sizes add nothing and only the other two of each box appear.
            float ra = a.half[i1] * AbsR[i2][j] + a.half[i2] * AbsR[i1][j];
            float rb = b.half[j1] * AbsR[i][j2] + b.half[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Sphere& s) {
    return Dist2(s.c, ClosestPointOnTriangle(s.c, a, b, c)) <= s.r * s.r;
}

bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Capsule& s) {
    return SegmentTriangleDistSq(s.a, s.b, a, b, c) <= s.r * s.r;
}

bool TriangleOverlaps(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Obb& box) {
    // Separating axes in the box's frame: the box's three axes, the triangle's normal and the
    // nine crosses of box axes with triangle edges.
    auto toBox = [&](const glm::vec3& p) {
        glm::vec3 r = p - box.c;
        return glm::vec3(glm::dot(r, box.axis[0]), glm::dot(r, box.axis[1]), glm::dot(r, box.axis[2]));
    };
    glm::vec3 v[3] = {toBox(a), toBox(b), toBox(c)};
    const glm::vec3& h = box.half;
    for (int i = 0; i < 3; ++i) {
        float mn = std::min({v[0][i], v[1][i], v[2][i]}), mx = std::max({v[0][i], v[1][i], v[2][i]});
        if (mn > h[i] || mx < -h[i]) return false;
    }
    glm::vec3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    glm::vec3 n = glm::cross(e[0], e[1]);
    {
        float d = glm::dot(n, v[0]);
        float r = h.x * std::abs(n.x) + h.y * std::abs(n.y) + h.z * std::abs(n.z);
        // Both sides carry the same factor, the length of n, so n need not be normalised. For a
        // triangle without area both are 0 and the test separates nothing.
        if (std::abs(d) > r) return false;
    }
    for (int i = 0; i < 3; ++i) {
        glm::vec3 u(0.0f);
        u[i] = 1.0f;
        for (int j = 0; j < 3; ++j) {
            glm::vec3 axis = glm::cross(u, e[j]);
            // An edge parallel to the box axis gives a cross product near zero, which has no
            // usable direction, so it is skipped.
            if (glm::dot(axis, axis) < 1e-12f) continue;
            float p0 = glm::dot(v[0], axis), p1 = glm::dot(v[1], axis), p2 = glm::dot(v[2], axis);
            float r = h.x * std::abs(axis.x) + h.y * std::abs(axis.y) + h.z * std::abs(axis.z);
            if (std::max({p0, p1, p2}) < -r || std::min({p0, p1, p2}) > r) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bounds

Aabb BoundsOf(const Sphere& s) { return {s.c - glm::vec3(s.r), s.c + glm::vec3(s.r)}; }

Aabb BoundsOf(const Capsule& s) {
    return {glm::min(s.a, s.b) - glm::vec3(s.r), glm::max(s.a, s.b) + glm::vec3(s.r)};
}

Aabb BoundsOf(const Obb& s) {
    glm::vec3 ext(0.0f);
    // Each axis adds its half size times its share of every world axis. A box with half sizes of 1
    // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x and y.
    for (int i = 0; i < 3; ++i) ext += glm::abs(s.axis[i]) * s.half[i];
    return {s.c - ext, s.c + ext};
}

}  // namespace engine::geom
