/*
 * Reaches the camera brain on the main camera object to read or set its default blend time, or to
 * place the view at once. Each call looks the brain up again and holds no state, so a missing
 * camera or brain only skips the request.
 */
#include "game/stage/CameraRig.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "game/base/DebugLogger.h"

namespace CameraRig {

void SetDefaultBlendTime(engine::GameObject* mainCamera, float seconds) {
    engine::CameraBrain* brain = mainCamera ? mainCamera->GetComponent<engine::CameraBrain>() : nullptr;
    if (!brain) {
        DebugLogger::Log("CameraRig", "SetDefaultBlendTime -> no camera brain on the main camera");
        return;
    }
    brain->SetDefaultBlend(seconds);
}

float DefaultBlendTime(const engine::GameObject* mainCamera) {
    const engine::CameraBrain* brain = mainCamera ? mainCamera->GetComponent<engine::CameraBrain>() : nullptr;
    return brain ? brain->DefaultBlend() : -1.0f;
}

void StartFrom(engine::GameObject* mainCamera, glm::vec3 position, glm::vec3 target, float fieldOfView) {
    engine::CameraBrain* brain = mainCamera ? mainCamera->GetComponent<engine::CameraBrain>() : nullptr;
    if (!brain) {
        DebugLogger::Log("CameraRig", "StartFrom -> no camera brain on the main camera");
        return;
    }
    // The two points must differ, since a zero vector has no direction. From (0,0,-5) to the
    // origin, forward is (0,0,1).
    const glm::vec3 forward = glm::normalize(target - position);
    brain->StartFrom(position, glm::quatLookAtLH(forward, glm::vec3(0.0f, 1.0f, 0.0f)), fieldOfView);
}

}  // namespace CameraRig
