// ProgressController: the turning progress spinner. Each frame it turns its image about the
// world axis (0, 0, -1) by animationSpeed degrees per second; it has no other state.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class ProgressController : public engine::Component {
public:
    // The spinner image (set in the scene).
    engine::Transform* progressImageTransform = nullptr;
    // Degrees per second about the world axis (0, 0, -1).
    float animationSpeed = 120.0f;

    void Update() override;

    // `worldRotation` turned by `degrees` about the world axis (0, 0, -1).
    static glm::quat Turn(const glm::quat& worldRotation, float degrees);
};
