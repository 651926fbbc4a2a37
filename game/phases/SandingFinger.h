// A small stand-in hand for the sanding and filing rooms while the play scene has no shared hand
// of its own: three soft fingers and a palm, the middle finger carrying a clean, glossy natural
// nail tagged "normalNail". Built in centimetres like the rooms, with the nail's centre at the
// origin of the nail object; the nail outline and surface are exposed so the worn covers and
// the filing nails sit exactly on it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace SandingFinger {

// The nail in centimetres: half width across x, from the cuticle at -kNailBack to the free edge
// at +kNailFront along z.
inline constexpr float kNailHalfWidth = 3.0f;
inline constexpr float kNailBack = 3.6f;
inline constexpr float kNailFront = 3.9f;
// Tag of the clean nail's collider.
inline constexpr const char* kNormalNailTag = "normalNail";

// True when (x, z) lies inside the nail outline shrunk by `margin`.
bool InsideNail(glm::vec2 xz, float margin = 0.0f);
// Height of the nail's top surface over (x, z) (the nail arches across its width).
float NailSurface(float x, float z);
// Slope of the arch at x (radians; positive rising towards +x).
float NailSlope(float x);

struct StandInHand {
    engine::GameObject* root = nullptr;        // the hand (active with the play scene)
    engine::GameObject* normalNail = nullptr;  // the clean nail of the middle finger
    engine::Transform* nailSeat = nullptr;     // the nail's centre, where covers and nails go
};

// Builds the stand-in hand under `parent` with the nail's centre at `nailPosition` (metres, in
// the parent's space) and the skin in `skin`.
StandInHand BuildStandInHand(engine::Transform* parent, glm::vec3 nailPosition, glm::vec4 skin);

}  // namespace SandingFinger
