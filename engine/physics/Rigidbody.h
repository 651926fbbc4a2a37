// A simple rigid body: kinematic bodies follow their transform (moved by game code, tweens or
// animation); non-kinematic ones fall under gravity with their velocity, integrated in the
// physics system's fixed steps (no collision response). A Rigidbody also makes its colliders
// (on its object and below) take part in trigger contacts.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// How AddForce changes the velocity.
enum class ForceMode {
    Force,           // a force over the next fixed step (mass applies)
    Acceleration,    // an acceleration over the next fixed step
    Impulse,         // an instant change of momentum (mass applies)
    VelocityChange,  // an instant change of velocity
};

class Rigidbody : public Component {
public:
    // Follows the transform and ignores gravity and velocity while set.
    bool isKinematic = false;
    // Falls under Physics gravity while not kinematic.
    bool useGravity = true;
    // World velocity (units per second) and angular velocity (radians per second, world axes).
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float mass = 1.0f;
    // Linear and angular damping per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;

    // Adds a force or velocity change (ignored while kinematic).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Moves the body to a world position (for kinematic bodies; others are simply placed there).
    void MovePosition(const glm::vec3& position);

    // One fixed step of `dt` seconds under `gravity` (the physics system calls this).
    void Integrate(float dt, const glm::vec3& gravity);

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 mPendingAcceleration{0.0f};
};

}  // namespace engine
