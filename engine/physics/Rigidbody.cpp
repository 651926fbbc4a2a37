/*
 * Moves a rigid body by its velocities and keeps it listed with the physics system while enabled.
 * AddForce changes velocity at once or adds to mPendingAcceleration, which the next Integrate uses
 * up.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic) return;
    // A mass of zero or less counts as 1, which keeps the divisions below finite.
    float m = mass > 0.0f ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force: mPendingAcceleration += force / m; break;
        case ForceMode::Acceleration: mPendingAcceleration += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) { transform().SetPosition(position); }

void Rigidbody::Integrate(float dt, const glm::vec3& gravity) {
    if (isKinematic) {
        // Dropped, so forces queued earlier don't act once the body stops being kinematic.
        mPendingAcceleration = glm::vec3(0.0f);
        return;
    }
    // Semi-implicit Euler: the velocity first, then the position with the new velocity.
    glm::vec3 accel = mPendingAcceleration + (useGravity ? gravity : glm::vec3(0.0f));
    mPendingAcceleration = glm::vec3(0.0f);
    velocity += accel * dt;
    // Dividing cannot reverse the velocity, however large the drag: drag 5 with dt 0.02 divides by
    // 1.1.
    if (drag > 0.0f) velocity /= (1.0f + drag * dt);
    if (angularDrag > 0.0f) angularVelocity /= (1.0f + angularDrag * dt);
    Transform& t = transform();
    if (velocity != glm::vec3(0.0f)) t.SetPosition(t.position() + velocity * dt);
    float w = glm::length(angularVelocity);
    // The threshold avoids dividing by a zero length when making the axis.
    if (w > 1e-9f) t.SetRotation(glm::angleAxis(w * dt, angularVelocity / w) * t.rotation());
}

void Rigidbody::OnEnable() { PhysicsSystem::Instance().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsSystem::Exists()) PhysicsSystem::Instance().RemoveBody(*this);
}

}  // namespace engine
