// One dirt piece of a worn nail cover: a chip of old polish with a kinematic rigid body and a
// trigger collider tagged "dirtNail". FallOff knocks it loose once: it jumps up and a little
// sideways and drops. The cover's room is built in its own units (centimetres of the sanding
// room), so the jump and the pull down are given in those units and scaled to the world here.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class DirtParticles : public engine::Component {
public:
    // Tag of the pieces' trigger colliders.
    static constexpr const char* kTag = "dirtNail";
    // Pull down on a loose piece, room units per second squared.
    static constexpr float kGravity = 9.81f;

    // True once the piece was knocked loose.
    bool IsRemoved = false;
    // World metres per room unit (set by the room that builds the cover).
    float unitScale = 0.01f;

    // Knocks the piece loose (nothing when it already is): velocity (a, b, c) room units per
    // second with a, c whole numbers in 0..4 and b in 15..24.
    void FallOff();
    // The velocity it was given, room units per second (zero while attached).
    glm::vec3 launchVelocity() const { return mLaunch; }

    void FixedUpdate() override;

private:
    glm::vec3 mLaunch{0.0f};
};
