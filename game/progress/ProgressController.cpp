#include "game/progress/ProgressController.h"

#include <glm/trigonometric.hpp>

void ProgressController::Update(float deltaTime) { mRotation = Turn(mRotation, animationSpeed * deltaTime); }

glm::quat ProgressController::Turn(const glm::quat& worldRotation, float degrees) {
    // A turn about a world axis is applied on the left of the current rotation.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, -1.0f));
    return glm::normalize(turn * worldRotation);
}
