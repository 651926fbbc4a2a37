#include "engine/physics/MeshBvh.h"

#include <algorithm>

namespace engine::detail {

namespace {
constexpr uint32_t kLeafSize = 4;
constexpr int kMaxDepth = 28;
}  // namespace

void MeshBvh::Build(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
    mNodes.clear();
    mOrder.clear();
    mTriBoxes.clear();
    mCentroids.clear();
    size_t tris = indices.size() / 3;
    if (tris == 0) return;
    mTriBoxes.reserve(tris);
    mCentroids.reserve(tris);
    for (size_t t = 0; t < tris; ++t) {
        const glm::vec3& a = vertices[indices[t * 3]];
        const glm::vec3& b = vertices[indices[t * 3 + 1]];
        const glm::vec3& c = vertices[indices[t * 3 + 2]];
        mTriBoxes.push_back({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))});
        mCentroids.push_back((a + b + c) / 3.0f);
        mOrder.push_back(static_cast<uint32_t>(t));
    }
    mNodes.reserve(tris * 2 / kLeafSize + 2);
    mNodes.emplace_back();
    BuildNode(0, 0, static_cast<uint32_t>(tris), 0);
    mTriBoxes.clear();
    mCentroids.clear();
    mTriBoxes.shrink_to_fit();
    mCentroids.shrink_to_fit();
}

void MeshBvh::BuildNode(uint32_t node, uint32_t first, uint32_t count, int depth) {
    geom::Aabb box = mTriBoxes[mOrder[first]];
    geom::Aabb cbox{mCentroids[mOrder[first]], mCentroids[mOrder[first]]};
    for (uint32_t i = first; i < first + count; ++i) {
        box.lo = glm::min(box.lo, mTriBoxes[mOrder[i]].lo);
        box.hi = glm::max(box.hi, mTriBoxes[mOrder[i]].hi);
        cbox.lo = glm::min(cbox.lo, mCentroids[mOrder[i]]);
        cbox.hi = glm::max(cbox.hi, mCentroids[mOrder[i]]);
    }
    mNodes[node].box = box;
    glm::vec3 ext = cbox.hi - cbox.lo;
    if (count <= kLeafSize || depth >= kMaxDepth || std::max({ext.x, ext.y, ext.z}) <= 0.0f) {
        mNodes[node].first = first;
        mNodes[node].count = count;
        return;
    }
    // Split at the median centroid along the longest side.
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    uint32_t mid = first + count / 2;
    std::nth_element(mOrder.begin() + first, mOrder.begin() + mid, mOrder.begin() + first + count,
                     [&](uint32_t a, uint32_t b) { return mCentroids[a][axis] < mCentroids[b][axis]; });
    auto left = static_cast<uint32_t>(mNodes.size());
    mNodes[node].first = left;
    mNodes[node].count = 0;
    mNodes.emplace_back();
    mNodes.emplace_back();
    BuildNode(left, first, mid - first, depth + 1);
    BuildNode(left + 1, mid, first + count - mid, depth + 1);
}

}  // namespace engine::detail
