// Geometry checks for the mesh tests: closedness and outward winding over welded positions.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Mesh.h"

namespace rendertest {

struct MeshReport {
    int boundaryEdges = 0;      // directed edges with no opposite edge (holes)
    int inconsistentEdges = 0;  // directed edges used twice the same way (flipped faces)
    double signedVolume = 0.0;  // positive when faces look outwards
    int normalsAgainstFaces = 0;  // triangles whose face normal disagrees with its vertex normals
    int trianglesFacingInwards = 0;  // face normal points towards `centre` (for star-shaped meshes)
    bool uvInRange = true;
};

// Welds vertices closer than `tol` and inspects every triangle.
inline MeshReport Inspect(const engine::Mesh& m, glm::vec3 centre = glm::vec3(0.0f), float tol = 1e-4f) {
    MeshReport r;
    // Weld by rounding to a grid, also looking at neighbouring cells so values near a cell border match.
    std::map<std::tuple<long, long, long>, int> cells;
    std::vector<int> id(m.vertices.size());
    int next = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const glm::vec3& p = m.vertices[i];
        long cx = std::lround(p.x / tol), cy = std::lround(p.y / tol), cz = std::lround(p.z / tol);
        int found = -1;
        for (long dx = -1; dx <= 1 && found < 0; ++dx)
            for (long dy = -1; dy <= 1 && found < 0; ++dy)
                for (long dz = -1; dz <= 1 && found < 0; ++dz) {
                    auto it = cells.find({cx + dx, cy + dy, cz + dz});
                    if (it != cells.end()) found = it->second;
                }
        if (found < 0) {
            found = next++;
            cells[{cx, cy, cz}] = found;
        }
        id[i] = found;
    }
    std::map<std::pair<int, int>, int> directed;
    for (auto& s : m.submeshes)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            uint32_t a = s[t], b = s[t + 1], c = s[t + 2];
            glm::vec3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
            glm::vec3 f = glm::cross(pb - pa, pc - pa);
            r.signedVolume += glm::dot(pa, glm::cross(pb, pc)) / 6.0;
            if (!m.normals.empty() && glm::dot(f, m.normals[a] + m.normals[b] + m.normals[c]) <= 0.0f)
                ++r.normalsAgainstFaces;
            glm::vec3 mid = (pa + pb + pc) / 3.0f;
            if (glm::dot(f, mid - centre) < 0.0f) ++r.trianglesFacingInwards;
            int ia = id[a], ib = id[b], ic = id[c];
            if (ia == ib || ib == ic || ia == ic) continue;
            ++directed[{ia, ib}];
            ++directed[{ib, ic}];
            ++directed[{ic, ia}];
        }
    for (auto& [e, n] : directed) {
        if (n > 1) r.inconsistentEdges += n - 1;
        if (!directed.count({e.second, e.first})) ++r.boundaryEdges;
    }
    for (auto& t : m.uv)
        if (t.x < -1e-4f || t.y < -1e-4f || t.x > 1.0001f || t.y > 1.0001f) r.uvInRange = false;
    return r;
}

}  // namespace rendertest
