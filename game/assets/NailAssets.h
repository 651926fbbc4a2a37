// The nails, made in code. Every nail mesh lives in "nail units": half the nail's width is 1, the
// cuticle end is at the origin, the nail grows along +z and faces +y (HandAssets::PoseOf puts
// such a mesh on a finger). All shaped nails share one topology (rings around a centre, a
// rounded rim, an underside), so that the powder blob's three key shapes (blob, spread blob,
// shaped nail), the filing nail with its blend shapes (right side, left side, tip) and the
// finished nail match vertex for vertex: the nail the player shapes is the one she files, and
// the one she files is the one she decorates. Also here: the natural nail of a bare finger, the thin outline of a target shape,
// and the worn nail covers of the sanding step, each made of small dirt pieces that can fall.
// Meshes are built once per process and shared; do not change them (copy first).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace NailAssets {

// The shared topology: `kRings` rings from the centre to the rim, `kAround` points per ring.
inline constexpr int kRings = 10;
inline constexpr int kAround = 64;
// Vertices of every shaped nail mesh (two centres, top and bottom rings, the rim).
inline constexpr int kShapedVertexCount = 2 + kAround * (2 * kRings + 1);

// The outline of a shape in nail units (x across, z along; the cuticle's centre at the origin),
// counter-clockwise seen from above, `kAround` points spaced evenly along it.
const std::vector<glm::vec2>& Outline(NailShape shape);
// Length of the shape from the cuticle to the tip, in nail units.
float Length(NailShape shape);

// The powder blob's key shapes, in order: the shapeless blob, the blob spread halfway, the
// shaped powder nail (the target shape with a little powder standing out past its outline, as
// the brush leaves it). Same vertices and triangles.
std::array<std::shared_ptr<engine::Mesh>, 3> BlobKeyShapes(NailShape shape);
// The finished nail of a shape: the exact target shape, as filing leaves it and as it is decorated.
std::shared_ptr<engine::Mesh> FinishedNail(NailShape shape);

// The nail as it comes to the filing step: the shaped powder nail (vertex for vertex the blob's
// last key shape), with the blend shapes "right", "left" and "tip" (indices 0, 1, 2) that file
// the standing powder away. All blend shapes at 100 give the finished nail. A shape with fewer
// filing positions folds the missing sides into the ones it has, so its last position still
// ends on the finished nail.
std::shared_ptr<engine::Mesh> FilingNail(NailShape shape);
// How many filing positions (1 to 3: right, then left, then tip) a shape has.
int FilingPositions(NailShape shape);
// Where the file starts and ends on each position, in nail units: {start, end} for right, left, tip.
struct FilingPath {
    glm::vec3 start;
    glm::vec3 end;
};
std::array<FilingPath, 3> FilingPaths(NailShape shape);

// The bare, short natural nail of an unpainted finger.
std::shared_ptr<engine::Mesh> NaturalNail();
// A thin raised ribbon around the outline of a shape (the pulsing target outline).
std::shared_ptr<engine::Mesh> OutlineRibbon(NailShape shape);

// Materials of the bare nail (soft pink, glossy) and of the target outline (white, transparent,
// with "_Alpha" for the pulse).
std::shared_ptr<engine::Material> NaturalNailMaterial();
std::shared_ptr<engine::Material> OutlineMaterial();

// Worn nail covers for the sanding step: old chipped polish over the bare nail, made of small
// dirt pieces. Each piece is a child of the cover with a mesh, a kinematic rigid body and a
// trigger box collider tagged "dirtNail", so that a tool can knock it off (the sanding step
// gives each piece its falling behaviour). The cover's root is in nail units like the nails.
inline constexpr int kWornCoverCount = 3;
inline constexpr const char* kDirtTag = "dirtNail";
engine::GameObject& BuildWornCover(engine::Transform* parent, int variant);
// Number of pieces of a cover variant.
int WornCoverPieceCount(int variant);

// The name of a shape's object in the five-finger view ("MountainPeak", "StilettoSquare": the
// enumeration names without underscores).
std::string FiveFingerName(NailShape shape);

}  // namespace NailAssets
