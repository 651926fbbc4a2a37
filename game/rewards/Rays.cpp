/*
 * Advances both images by one degree per call, from Update or FixedUpdate as perFixedStep selects,
 * skipping a missing one.
 */
#include "game/rewards/Rays.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"

void Rays::Update() {
    if (!perFixedStep) Turn();
}

void Rays::FixedUpdate() {
    if (perFixedStep) Turn();
}

void Rays::Turn() {
    if (raysBlue) raysBlue->Rotate({0, 0, 1}, 1.0f);
    if (raysPurple) raysPurple->Rotate({0, 0, 1}, -1.0f);
}
