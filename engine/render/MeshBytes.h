// A mesh as bytes and back, for the start-up cache: name, vertices, normals, texture coordinates,
// colours, submeshes and bounds, floats stored bit for bit (a mesh read back is the mesh written).
// Reading checks everything it reads (lengths against what is left, per-vertex lists of the
// vertex count or empty, indices below the vertex count, finite numbers), so a damaged or foreign
// file gives nothing, never a broken mesh. Meshes with blend shapes are not written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// Empty when the mesh cannot be written (it has blend shapes).
std::vector<uint8_t> MeshToBytes(const Mesh& mesh);
std::optional<Mesh> MeshFromBytes(const std::vector<uint8_t>& bytes);

// The mesh stored under `key` in the start-up cache by this build, else build() (stored for the
// next run).
Mesh CachedMesh(std::string_view key, const std::function<Mesh()>& build);

}  // namespace engine
