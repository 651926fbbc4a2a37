// ProgressController: the turning progress spinner. Holds the spinner image's world rotation and
// turns it about the world axis (0, 0, -1) by animationSpeed degrees per second in Update(dt).
// Scene-free logic: the owning scene component copies Rotation() to its image transform each frame.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The spinner's turning logic.
class ProgressController {
public:
    // Degrees per second about the world axis (0, 0, -1).
    float animationSpeed = 120.0f;

    // Turns the rotation by animationSpeed × deltaTime degrees about the world axis (0, 0, -1).
    void Update(float deltaTime);
    // The image's world rotation.
    const glm::quat& Rotation() const { return mRotation; }
    // Starts from the image's present world rotation (for example when the view is created).
    void SetRotation(const glm::quat& rotation) { mRotation = rotation; }

    // `worldRotation` turned by `degrees` about the world axis (0, 0, -1).
    static glm::quat Turn(const glm::quat& worldRotation, float degrees);

private:
    glm::quat mRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
