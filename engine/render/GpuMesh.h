// Internal to the render layer: a mesh's GL buffers (one vertex array, separate position,
// normal, uv and colour buffers, one index buffer holding every submesh).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Mesh;
}

namespace engine::detail {

struct GpuMesh {
    unsigned vao = 0;
    unsigned buffers[5] = {0, 0, 0, 0, 0};  // position, normal, uv, colour, index
    uint64_t context = 0;
    uint64_t version = 0;        // mesh version uploaded
    uint64_t blendVersion = 0;   // blend weights version uploaded (blended copies only)
    int vertexCount = 0;
    bool hasNormal = false, hasUV = false, hasColor = false;  // missing arrays read constants
    std::vector<size_t> offsets;  // first index of each submesh
    std::vector<int> counts;      // index count of each submesh

    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    // True when the buffers exist in the running context.
    bool Valid() const;
    // Uploads everything (positions and normals from the given arrays when not null).
    bool Upload(const Mesh& mesh, const std::vector<glm::vec3>* positions = nullptr,
                const std::vector<glm::vec3>* normals = nullptr);
    // Uploads new positions and normals only (same vertex count as before).
    bool UpdatePositions(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals);
    // Uploads raw arrays (particles): positions, normals (used as corner data), uvs, colours, indices.
    bool UploadRaw(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                   const std::vector<glm::vec2>& uvs,
                   const std::vector<glm::vec4>& colors, const std::vector<uint32_t>& indices);
    // Draws one submesh; false when there is nothing to draw.
    bool Draw(int submesh) const;
    // Frees the buffers (only while their context lives).
    void Release();
};

// Makes sure the mesh's own buffers hold its current data; returns them, or nullptr without GL.
GpuMesh* PrepareMesh(const Mesh& mesh);

}  // namespace engine::detail
