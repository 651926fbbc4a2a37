// Internal: a bounding-volume hierarchy over a triangle list, in the mesh's own space, so that
// ray casts, sphere casts and overlaps against a mesh collider visit only the triangles near
// them. Rebuilt whenever the collider's triangles change; read-only between rebuilds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/Geometry.h"

namespace engine::detail {

class MeshBvh {
public:
    struct Node {
        geom::Aabb box;
        uint32_t first = 0;  // leaf: first entry in order(); inner: index of the left child
        uint32_t count = 0;  // triangles in a leaf, 0 for an inner node (right child = left + 1)
    };

    // Builds over triangles (three vertex indices each) of `vertices`.
    void Build(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
    bool empty() const { return mNodes.empty(); }
    const geom::Aabb& bounds() const { return mNodes.front().box; }

    // Visits the triangles whose boxes, grown by `grow`, the ray reaches before `maxT`
    // (`d` need not be unit length). `visit(triangle, maxT&)` may lower maxT to prune the rest.
    template <class F>
    void Ray(const glm::vec3& o, const glm::vec3& d, float maxT, float grow, F&& visit) const {
        Walk<false>(o, d, maxT, grow, visit);
    }

    // As Ray (boxes grown by `grow`, visited in the same order), for a ball of radius `ball`
    // moving along the ray: once maxT is finite, a box or triangle that stays farther than the
    // ball's radius plus `slack` from every centre up to maxT is left out. With a slack above
    // what rounding and the sweep's own tolerance can make of a miss, nothing the exact sweep
    // could hit before maxT is left out, and the result is that of Ray.
    template <class F>
    void SweptBall(const glm::vec3& o, const glm::vec3& d, float maxT, float grow, float ball, float slack,
                   F&& visit) const {
        Walk<true>(o, d, maxT, grow, visit, ball, slack);
    }

private:
    template <bool kSwept, class F>
    void Walk(const glm::vec3& o, const glm::vec3& d, float maxT, float grow, F&& visit, float ball = 0.0f,
              float slack = 0.0f) const {
        if (mNodes.empty()) return;
        // Whether the box lies beyond the ball's reach from that stretch of the ray: its
        // middle's distance from it against the radius, the box's half diagonal and the slack.
        const float dd = glm::dot(d, d);
        const float scale = std::max({std::abs(o.x), std::abs(o.y), std::abs(o.z)});
        auto beyond = [&](const geom::Aabb& box) {
            if (!(maxT < 3.0e38f) || !(dd > 0.0f)) return false;
            const glm::vec3 mid = (box.lo + box.hi) * 0.5f, half = (box.hi - box.lo) * 0.5f;
            const glm::vec3 p = mid - o;
            const float t = std::clamp(glm::dot(p, d) / dd, 0.0f, maxT);
            const glm::vec3 q = p - d * t;
            const float size = std::max({std::abs(mid.x), std::abs(mid.y), std::abs(mid.z)}) + scale +
                               std::sqrt(dd) * maxT;
            const float reach = (ball + glm::length(half)) * 1.01f + slack + size * 1e-5f;
            return glm::dot(q, q) > reach * reach;
        };
        auto enter = [&](const Node& n, float limit, float& t) {
            geom::Aabb box{n.box.lo - glm::vec3(grow), n.box.hi + glm::vec3(grow)};
            return geom::RayAabb(o, d, box, limit, t);
        };
        // Nearest child first, so that a hit found early prunes the far side of the mesh.
        struct Entry {
            uint32_t node;
            float t;
        };
        Entry stack[64];
        int top = 0;
        float t0;
        if (!enter(mNodes[0], maxT, t0)) return;
        stack[top++] = {0, t0};
        while (top > 0) {
            Entry e = stack[--top];
            if (e.t > maxT) continue;
            const Node& n = mNodes[e.node];
            if constexpr (kSwept) {
                if (beyond(n.box)) continue;
            }
            if (n.count > 0) {
                for (uint32_t i = 0; i < n.count; ++i) {
                    const uint32_t tri = mOrder[n.first + i];
                    if constexpr (kSwept) {
                        if (beyond(mTriBoxes[tri])) continue;
                    }
                    visit(tri, maxT);
                }
                continue;
            }
            float ta, tb;
            bool ha = enter(mNodes[n.first], maxT, ta), hb = enter(mNodes[n.first + 1], maxT, tb);
            if (top + 2 > 64) continue;  // cannot happen with the depth limit of the build
            if (ha && hb) {
                if (ta <= tb) {
                    stack[top++] = {n.first + 1, tb};
                    stack[top++] = {n.first, ta};
                } else {
                    stack[top++] = {n.first, ta};
                    stack[top++] = {n.first + 1, tb};
                }
            } else if (ha) {
                stack[top++] = {n.first, ta};
            } else if (hb) {
                stack[top++] = {n.first + 1, tb};
            }
        }
    }

public:
    // Visits the triangles whose boxes overlap `box`.
    template <class F>
    void Overlapping(const geom::Aabb& box, F&& visit) const {
        if (mNodes.empty()) return;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = mNodes[stack[--top]];
            if (!n.box.Overlaps(box)) continue;
            if (n.count > 0) {
                for (uint32_t i = 0; i < n.count; ++i)
                    if (!visit(mOrder[n.first + i])) return;
                continue;
            }
            if (top + 2 > 64) continue;
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
        }
    }

private:
    void BuildNode(uint32_t node, uint32_t first, uint32_t count, int depth);
    void SortByCode(const std::vector<uint32_t>& codes);

    std::vector<Node> mNodes;
    std::vector<uint32_t> mOrder;  // triangle numbers, grouped by leaf
    std::vector<geom::Aabb> mTriBoxes;
    // Kept between builds so that a rebuild allocates nothing.
    std::vector<glm::vec3> mCentres;
    std::vector<uint32_t> mCodes, mSortScratch;
};

}  // namespace engine::detail
