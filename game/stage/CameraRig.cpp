#include "game/stage/CameraRig.h"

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

}  // namespace CameraRig
