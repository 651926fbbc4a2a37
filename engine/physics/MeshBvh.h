// Internal: a bounding-volume hierarchy over a triangle list, in the mesh's own space, so that
// ray casts, sphere casts and overlaps against a mesh collider visit only the triangles near
// them. Rebuilt whenever the collider's triangles change; read-only between rebuilds.
#pragma once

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
        if (mNodes.empty()) return;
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
            if (n.count > 0) {
                for (uint32_t i = 0; i < n.count; ++i) visit(mOrder[n.first + i], maxT);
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
};

}  // namespace engine::detail
