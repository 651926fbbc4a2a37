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

// The CPU side of one PaintableTexture.
struct CpuTargets {
    Bitmap texture, scratch, original, coverage;
};

// The triangles to rasterise: local positions and normals, texture coordinates and indices.
struct CpuMesh {
    const std::vector<glm::vec3>* positions = nullptr;
    const std::vector<glm::vec3>* normals = nullptr;  // may be empty
    const std::vector<glm::vec2>* uv = nullptr;
    const std::vector<uint32_t>* indices = nullptr;   // three per triangle
};

// Starts the texture (w x h) from `source` sampled with scale/offset when its pixels can be read,
// else from `color`; copies it into `original`.
void CpuInitialise(CpuTargets& t, int w, int h, Texture* source, glm::vec2 scale, glm::vec2 offset, glm::vec4 color);
// Marks covered texels 1 and their padding 0.5.
void CpuBuildCoverage(CpuTargets& t, const CpuMesh& mesh, int padding);
// Applies one brush operation inside rect (x0, y0, x1, y1 in texels, exclusive); returns the
// rectangle that may have changed.
glm::ivec4 CpuPaint(CpuTargets& t, const CpuMesh& mesh, const glm::mat4& model, const BrushOp& op, glm::ivec4 rect,
              int padding);
// Fills with a straight-alpha colour (stored premultiplied).
void CpuFill(Bitmap& image, glm::vec4 color);

}  // namespace engine::detail
