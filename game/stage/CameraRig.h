// The one place where the game sets the camera rig's default blend time (the time the main
// camera takes to blend to a newly live shot). States and the camera manager call this as they
// switch; the brain lives on the main camera object.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace CameraRig {

// Sets the default blend time of the brain on `mainCamera` (logged and ignored without one).
void SetDefaultBlendTime(engine::GameObject* mainCamera, float seconds);
// The default blend time of the brain on `mainCamera` (-1 without one).
float DefaultBlendTime(const engine::GameObject* mainCamera);
// Puts the main camera at `position`, looking at `target`, at once: the next blend starts there.
void StartFrom(engine::GameObject* mainCamera, glm::vec3 position, glm::vec3 target, float fieldOfView);

}  // namespace CameraRig
