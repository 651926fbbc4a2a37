// CPU mesh data: positions, normals, texture coordinates, vertex colours, one index list per
// material slot (submesh) and blend shapes. The renderer uploads it on first draw and again
// after MarkDirty(). Triangles wind clockwise seen from their front, so cross(b - a, c - a) is
// the outward face normal (left-handed world, +z forward).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An axis-aligned box given by its centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // A box from its corners.
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // Grows the box to hold the point.
    void Encapsulate(const glm::vec3& p);
    // True when the point is inside or on the box.
    bool Contains(const glm::vec3& p) const;
    // The box around this box moved by the matrix.
    Bounds Transformed(const glm::mat4& m) const;
};

// One key shape: offsets added to every vertex (and normal) at full weight.
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;
    std::vector<glm::vec3> deltaNormals;  // empty: normals do not change
};

namespace detail {
struct GpuMesh;
}

class Mesh {
public:
    Mesh();
    ~Mesh();
    // Copies the CPU data; the copy uploads its own GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;   // one per vertex, or empty
    std::vector<glm::vec2> uv;        // one per vertex, or empty
    std::vector<glm::vec4> colors;    // one per vertex, or empty (white)
    std::vector<std::vector<uint32_t>> submeshes;  // triangle index lists, one per material slot
    Bounds bounds;                    // local bounds; call RecalculateBounds after moving vertices (used for culling)

    // Number of vertices.
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // Number of material slots.
    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    // Number of triangles over all submeshes.
    int triangleCount() const;
    // The index list of one submesh (empty when out of range).
    const std::vector<uint32_t>& GetTriangles(int submesh) const;
    // Replaces one submesh's indices (adds slots as needed).
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    // Empties everything, blend shapes included.
    void Clear();

    // Adds a key shape; the deltas must have one entry per vertex (normals may be empty).
    // Returns its index, or -1 (and logs) when the sizes do not match.
    int AddBlendShape(std::string shapeName, std::vector<glm::vec3> deltaVertices,
                      std::vector<glm::vec3> deltaNormals = {});
    // Index of the key shape with that name, or -1.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    // Number of key shapes.
    int blendShapeCount() const { return static_cast<int>(mBlendShapes.size()); }
    // Name of a key shape ("" when out of range).
    std::string GetBlendShapeName(int index) const;
    // The key shape (nullptr when out of range).
    const BlendShape* GetBlendShape(int index) const;
    void ClearBlendShapes();
    // Writes the blended positions and normals for `weights` (0..100 per shape, missing = 0).
    // Output arrays are resized to vertexCount(); normals are renormalised.
    void ApplyBlendShapes(const std::vector<float>& weights, std::vector<glm::vec3>& outVertices,
                          std::vector<glm::vec3>& outNormals) const;

    // Smooth normals: area-weighted face normals summed at each vertex (shared vertices only).
    void RecalculateNormals();
    // Local bounds around all vertices.
    void RecalculateBounds();
    // Asks for the data to be uploaded again before the next draw.
    void MarkDirty();
    // Changed by MarkDirty; unique over all meshes (the renderer compares it with what it uploaded).
    uint64_t version() const { return mVersion; }

    // GPU side, owned by the mesh; used by the renderer (internal).
    detail::GpuMesh& gpu() const;

private:
    std::vector<BlendShape> mBlendShapes;
    uint64_t mVersion;
    mutable std::unique_ptr<detail::GpuMesh> mGpu;
};

}  // namespace engine
