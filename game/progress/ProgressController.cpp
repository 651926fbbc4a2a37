#include "game/progress/ProgressController.h"

#include <glm/trigonometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ProgressController::Update() {
    if (!progressImageTransform) return;
    progressImageTransform->SetRotation(
        Turn(progressImageTransform->rotation(), animationSpeed * engine::Time::DeltaTime()));
}

glm::quat ProgressController::Turn(const glm::quat& worldRotation, float degrees) {
    // A turn about a world axis is applied on the left of the current rotation.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, -1.0f));
    return glm::normalize(turn * worldRotation);
}
