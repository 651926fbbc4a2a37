// The tree is built from triangles sorted along a Morton (Z-order) curve of their centres, then
// split at the middle of each range: one sort and a linear pass, fast enough to rebuild a
// few-thousand-triangle mesh every frame while it is being deformed.
#include "engine/physics/MeshBvh.h"

#include <algorithm>

namespace engine::detail {

namespace {
constexpr uint32_t kLeafSize = 4;

// Spreads the low 10 bits of v so that two zero bits sit between each pair.
uint32_t Spread(uint32_t v) {
    v &= 0x3ffu;
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}
}  // namespace

// mOrder: the triangles by Morton code, equal codes by index, i.e. the (code, index) pairs in
// order, which is one order whatever the sort. A mesh deformed a little between builds keeps
// nearly the order it had: when the last build had as many triangles, an insertion sort starts
// from its order and usually finishes in one pass; one that has to move too much gives way to a
// radix sort (three passes of 11 bits over the 30-bit codes, stable).
void MeshBvh::SortByCode(const std::vector<uint32_t>& codes) {
    const size_t n = codes.size();
    if (mOrder.size() == n && n > 0) {
        auto before = [&](uint32_t a, uint32_t b) { return codes[a] < codes[b] || (codes[a] == codes[b] && a < b); };
        size_t moves = 0;
        const size_t budget = 4 * n;
        size_t i = 1;
        for (; i < n && moves <= budget; ++i) {
            const uint32_t t = mOrder[i];
            size_t j = i;
            while (j > 0 && before(t, mOrder[j - 1])) {
                mOrder[j] = mOrder[j - 1];
                --j;
            }
            mOrder[j] = t;
            moves += i - j;
        }
        if (i == n) return;
    }
    mOrder.resize(n);
    for (size_t i = 0; i < n; ++i) mOrder[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t>& next = mSortScratch;
    next.resize(n);
    for (int shift = 0; shift < 33; shift += 11) {
        uint32_t counts[2049] = {};
        for (uint32_t t : mOrder) ++counts[((codes[t] >> shift) & 2047u) + 1];
        for (int b = 0; b < 2048; ++b) counts[b + 1] += counts[b];
        for (uint32_t t : mOrder) next[counts[(codes[t] >> shift) & 2047u]++] = t;
        mOrder.swap(next);
    }
}

void MeshBvh::Build(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
    mNodes.clear();
    mTriBoxes.clear();
    size_t tris = indices.size() / 3;
    if (tris == 0) {
        mOrder.clear();
        return;
    }
    mTriBoxes.resize(tris);
    std::vector<glm::vec3>& centres = mCentres;
    centres.resize(tris);
    glm::vec3 lo(0.0f), hi(0.0f);
    for (size_t t = 0; t < tris; ++t) {
        const glm::vec3& a = vertices[indices[t * 3]];
        const glm::vec3& b = vertices[indices[t * 3 + 1]];
        const glm::vec3& c = vertices[indices[t * 3 + 2]];
        mTriBoxes[t] = {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
        centres[t] = (a + b + c) / 3.0f;
        lo = t == 0 ? centres[t] : glm::min(lo, centres[t]);
        hi = t == 0 ? centres[t] : glm::max(hi, centres[t]);
    }
    glm::vec3 ext = hi - lo;
    glm::vec3 scale(ext.x > 0.0f ? 1023.0f / ext.x : 0.0f, ext.y > 0.0f ? 1023.0f / ext.y : 0.0f,
                    ext.z > 0.0f ? 1023.0f / ext.z : 0.0f);
    std::vector<uint32_t>& codes = mCodes;
    codes.resize(tris);
    for (size_t t = 0; t < tris; ++t) {
        glm::vec3 q = (centres[t] - lo) * scale;
        codes[t] = (Spread(static_cast<uint32_t>(q.x)) << 2) | (Spread(static_cast<uint32_t>(q.y)) << 1) |
                   Spread(static_cast<uint32_t>(q.z));
    }
    SortByCode(codes);
    mNodes.reserve(tris / 2 + 2);
    mNodes.emplace_back();
    BuildNode(0, 0, static_cast<uint32_t>(tris), 0);
}

void MeshBvh::BuildNode(uint32_t node, uint32_t first, uint32_t count, int depth) {
    if (count <= kLeafSize || depth >= 40) {
        geom::Aabb box = mTriBoxes[mOrder[first]];
        for (uint32_t i = first + 1; i < first + count; ++i) {
            box.lo = glm::min(box.lo, mTriBoxes[mOrder[i]].lo);
            box.hi = glm::max(box.hi, mTriBoxes[mOrder[i]].hi);
        }
        mNodes[node] = {box, first, count};
        return;
    }
    uint32_t half = count / 2;
    auto left = static_cast<uint32_t>(mNodes.size());
    mNodes.emplace_back();
    mNodes.emplace_back();
    BuildNode(left, first, half, depth + 1);
    BuildNode(left + 1, first + half, count - half, depth + 1);
    const geom::Aabb& a = mNodes[left].box;
    const geom::Aabb& b = mNodes[left + 1].box;
    mNodes[node] = {{glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)}, left, 0};
}

}  // namespace engine::detail
