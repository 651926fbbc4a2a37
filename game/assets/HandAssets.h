// The customer's hand of a level, made in code: a soft right hand lying palm down with its
// fingers towards +z (thumb on the -x side), meshed from a smooth distance field so that the
// fingers grow out of the palm without seams; the six skin colours and the skin material; and
// where each finger's nail sits. Meshes are in centimetres of a real hand (the play stage scales
// the hand up, see HandScene.h) and are built once per process, then shared.
// Not for: the nails themselves (NailAssets.h) or the objects of the play stage (HandScene.h).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace HandAssets {

enum class Finger { Thumb, Index, Middle, Ring, Pinky };
inline constexpr int kFingerCount = 5;

// How the hand lies: `Relaxed` has the fingers side by side (the working hand of the steps);
// `Spread` fans them out a little so that all five nails show (the finished-design view).
enum class HandPose { Relaxed, Spread };

// The six skin colours of the customers, indexed by skinColorForNextCharacter (0 to 5), from
// fair to deep; the same list the customer figures wear.
const std::vector<glm::vec4>& SkinColors();

// The hand's mesh in centimetres (shared; do not change it). About 15k vertices.
std::shared_ptr<engine::Mesh> HandMesh(HandPose pose);

// One finger of the relaxed hand alone, running on well past its knuckle, for a view that sees
// that finger and nothing more of the hand (the marble dip). Its nail seat is the hand's
// (NailSeatOf(HandPose::Relaxed, finger)). Centimetres, shared, made on first use.
std::shared_ptr<engine::Mesh> LoneFingerMesh(Finger finger);

// A new lit skin material of that colour (soft sheen, no metal).
std::shared_ptr<engine::Material> SkinMaterial(glm::vec4 color);

// Where a nail sits on a finger, in the hand mesh's space: the centre of the cuticle end of the
// nail, the direction the nail grows (towards the fingertip), the direction out of the nail
// (away from the finger) and the nail's half width. A nail mesh of NailAssets (half width 1,
// cuticle at the origin, growing along +z, facing +y) placed with this frame and scaled by
// `halfWidth` lies on the fingertip.
struct NailSeat {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float halfWidth = 0.6f;
};
NailSeat NailSeatOf(HandPose pose, Finger finger);

// The local pose (position, rotation, uniform scale) that puts a nail object on `seat` under an
// object carrying the hand mesh.
struct SeatPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
};
// `lift` raises the nail off the skin (cm).
SeatPose PoseOf(const NailSeat& seat, float lift = 0.04f);

// The signed distance (cm) from a point of the hand's space to the hand's skin: negative inside.
// Exposed for tests and for placing things on the skin.
float SkinDistance(HandPose pose, glm::vec3 p);

}  // namespace HandAssets
