// Internal to the paint layer: the same brush operations as PaintGpu, computed on the CPU for
// runs without a GL context (headless tests and tools) or when a texture asks for it. Texels are
// RGBA8, premultiplied, rounded after every operation exactly as the GPU's render texture is,
// and the same UV-space rasterisation is used (texel centres inside the triangles, padding
// rings shifted by whole texels), so both give the same picture. Not for the game.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/paint/PaintGpu.h"
#include "engine/render/Bitmap.h"

namespace engine {
class Texture;
}

namespace engine::detail {

// The texels each triangle of a mesh covers in each rasterisation pass (the padding rings, then
// the exact pass), found once per mesh layout and texture size, so a brush operation visits only
// texels and does not rasterise. Padding texels that the exact pass covers are left out: they are
// never painted as padding.
struct CpuRaster {
    struct Texel {
        uint16_t x, y;
        glm::vec3 weights;  // barycentric weights within the pass's (shifted) triangle
    };
    int width = 0, height = 0, padding = -1;  // what it was made for (padding -1: not made)
    size_t triangles = 0;
    int passes = 0;
    std::vector<uint32_t> first;  // [pass * triangles + triangle]: its first texel; one more entry at the end
    std::vector<Texel> texels;
};

// One texel an operation writes, applied once every texel has been computed from the old ones.
struct CpuWrite {
    uint32_t at;  // byte offset in the picture
    uint8_t rgba[4];
};

// The world place (and, for decals, the world normal) of every recorded texel, for one mesh
// pose and one object transform: a surface that stays put between operations (a nail being
// painted, a well being stirred) has its texels placed once, as they are first reached.
struct CpuSurface {
    struct Texel {
        glm::vec3 world{0.0f}, normal{0.0f};
        uint32_t placed = 0, turned = 0;  // the generation `world` / `normal` were computed in
    };
    uint32_t generation = 0;  // moves on whenever anything below changes
    uint64_t raster = 0;      // CpuTargets::rasterBuilds it was made for
    glm::mat4 model{1.0f};
    std::vector<glm::vec3> positions, normals;
    std::vector<Texel> texels;  // one per CpuRaster texel
};

// The brush weights of the last operation, texel by texel in the order they were visited (only
// texels with a weight above 0), and everything they were computed from. A brush that stays
// where it is (a held stamp) paints the same weights again, so the next operation with the same
// shape and place on the same surface and rectangle blends from these without measuring a texel.
struct CpuWeights {
    struct Entry {
        uint16_t x, y;
        float k;
    };
    bool valid = false;
    uint32_t surface = 0;  // CpuSurface::generation when made
    glm::ivec4 rect{0};
    int shape = 0;
    std::vector<glm::vec3> segments;
    glm::vec3 direction{0.0f};
    float radius = 0.0f, hardness = 0.0f, depth = 0.0f, normalLimit = 0.0f;
    std::vector<uint32_t> triangles;
    bool allTriangles = true;
    std::vector<Entry> entries;
};

// The CPU side of one PaintableTexture.
struct CpuTargets {
    Bitmap texture, original, coverage;
    CpuRaster raster;
    uint64_t rasterBuilds = 0;     // counts every making of `raster`
    std::vector<CpuWrite> writes;  // kept between operations for their storage
    std::vector<uint8_t> inReach;  // per painted triangle: may the brush reach it
    CpuSurface surface;
    CpuWeights weights;
};

// The triangles to rasterise: local positions and normals, texture coordinates and indices.
struct CpuMesh {
    const std::vector<glm::vec3>* positions = nullptr;
    const std::vector<glm::vec3>* normals = nullptr;  // may be empty
    const std::vector<glm::vec2>* uv = nullptr;
    const std::vector<uint32_t>* indices = nullptr;   // three per triangle
    // The triangles painted, by number in `indices`, in drawing order (nullptr: all in order).
    const std::vector<uint32_t>* triangles = nullptr;
};

// Starts the texture (w x h) from `source` sampled with scale/offset when its pixels can be read,
// else from `color`; copies it into `original`.
void CpuInitialise(CpuTargets& t, int w, int h, Texture* source, glm::vec2 scale, glm::vec2 offset, glm::vec4 color);
// Marks covered texels 1 and their padding 0.5, and records which texels each triangle covers
// (`raster`); again whenever the mesh's texture coordinates or triangles change.
void CpuBuildCoverage(CpuTargets& t, const CpuMesh& mesh, int padding);
// Applies one brush operation to the mesh's triangles inside rect (x0, y0, x1, y1 in texels,
// exclusive); returns the rectangle of the texels it wrote (empty when none).
glm::ivec4 CpuPaint(CpuTargets& t, const CpuMesh& mesh, const glm::mat4& model, const BrushOp& op, glm::ivec4 rect,
              int padding);
// Fills with a straight-alpha colour (stored premultiplied).
void CpuFill(Bitmap& image, glm::vec4 color);

}  // namespace engine::detail
