/*
 * Throws a dirt piece loose once with a random launch and spin, then pulls it down by hand on each
 * physics step.
 */
#include "game/phases/DirtParticles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

void DirtParticles::FallOff() {
    if (IsRemoved) return;
    IsRemoved = true;
    mLaunch = glm::vec3(static_cast<float>(engine::Random::Range(0, 5)), static_cast<float>(engine::Random::Range(15, 25)),
                        static_cast<float>(engine::Random::Range(0, 5)));
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->isKinematic = false;
        // The world's own gravity is for metre-sized things; the piece falls in room units.
        body->useGravity = false;
        // Converted to world units: 20 upward at scale 0.01 becomes 0.2.
        body->velocity = mLaunch * unitScale;
        body->angularVelocity = glm::vec3(mLaunch.z - 2.0f, mLaunch.x, 3.0f);
    }
}

void DirtParticles::FixedUpdate() {
    if (!IsRemoved) return;
    // Skipping kinematic bodies leaves a piece alone if something takes hold of it again.
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>(); body && !body->isKinematic)
        body->velocity.y -= kGravity * unitScale * engine::Time::FixedDeltaTime();
}
