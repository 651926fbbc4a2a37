// Internal to the paint layer: one brush operation as the GPU executes it, and the GL work
// behind PaintableTexture (programs per run, the UV-space mesh draws, copies). Not for the game.
//
// How a texture is painted: the painted submesh is drawn with its texture coordinates as
// positions, so each texel it covers runs the brush with the world position (and normal) of the
// surface point it shows. Brushes are therefore round in the world whatever the UV layout, and a
// stroke crossing a UV seam paints both islands. The operation reads a copy of the texture
// (only the rectangle it can change) and writes the result, so every blend is exact and drawing
// a texel twice is harmless; the mesh is drawn again shifted by up to `padding` texels first so
// the texels just outside each island (which filtering samples) follow the island's edge.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/paint/PaintTypes.h"

namespace engine {
class RenderTexture;
class Texture;
namespace detail {
struct GpuMesh;
}
}  // namespace engine

namespace engine::detail {

struct BrushOp {
    enum class Shape { Sphere, Decal, Everywhere };
    Shape shape = Shape::Sphere;
    std::vector<glm::vec3> segments;   // world segments, two points each (a stamp: the same point twice)
    glm::vec3 direction{0, 0, 1};      // decal: projection direction, into the surface (unit)
    float radius = 0.1f, hardness = 1.0f, depth = 0.1f, normalLimit = 0.0f;
    PaintBlend blend = PaintBlend::Premultiplied;
    glm::vec4 color{1.0f};             // straight alpha
    float opacity = 1.0f, strength = 1.0f, blurTexels = 2.0f;
    glm::vec4 weights{1.0f};
    PaintMask mask;
};

// The textures of one PaintableTexture, as the GPU side uses them.
struct PaintTargets {
    RenderTexture* texture = nullptr;   // painted
    RenderTexture* scratch = nullptr;   // copy read while painting
    RenderTexture* original = nullptr;  // the state at activation
    RenderTexture* coverage = nullptr;  // 1 where the mesh covers
};

// The few triangles of a mesh a brush can reach, drawn from the mesh's own vertex buffers with
// an index list of their own, so a stamp costs its neighbourhood and not the whole mesh.
class TriangleSubset {
public:
    TriangleSubset() = default;
    TriangleSubset(const TriangleSubset&) = delete;
    TriangleSubset& operator=(const TriangleSubset&) = delete;
    ~TriangleSubset();
    // Points at the mesh's vertex buffers and uploads the indices (three per triangle).
    bool Prepare(const GpuMesh& mesh, const std::vector<uint32_t>& indices);
    void Draw() const;

private:
    unsigned mVao = 0, mEbo = 0;
    uint64_t mContext = 0;
    const GpuMesh* mMesh = nullptr;
    unsigned mMeshVao = 0;
    int mCount = 0;
    bool mHasNormal = false, mHasUV = false;
};

// What to rasterise: a submesh of a mesh, or a subset of its triangles.
struct MeshDraw {
    GpuMesh* mesh = nullptr;
    int submesh = 0;
    const TriangleSubset* subset = nullptr;  // when set, drawn instead of the submesh
};

// True when painting can run on the GPU now (a GL context and the programs build).
bool PaintGpuAvailable();
// Starts a texture: `source` sampled with scale/offset when given, else filled with `color`
// (stored premultiplied); the result is copied into `original` too.
bool GpuInitialise(const PaintTargets& t, Texture* source, glm::vec2 scale, glm::vec2 offset, glm::vec4 color);
// Marks the texels the submesh covers (with padding) in the coverage texture.
bool GpuBuildCoverage(const PaintTargets& t, GpuMesh& mesh, int submesh, int padding);
// Applies one brush operation to the texels inside `rect` (x0, y0, x1, y1 in texels, exclusive).
bool GpuPaint(const PaintTargets& t, const MeshDraw& draw, const glm::mat4& model, const BrushOp& op, glm::ivec4 rect,
              int padding);
// Copies `from` into `to` (same size).
bool GpuCopy(RenderTexture& from, RenderTexture& to);
// Fills the texture with a colour (straight alpha in, premultiplied stored).
bool GpuFill(RenderTexture& texture, glm::vec4 color);

}  // namespace engine::detail
