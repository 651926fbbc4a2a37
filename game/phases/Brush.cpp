/*
 * Turns finger drags into motion of an object across the ground and answers trigger contacts with
 * a blend shape or particles. While the component is enabled, a click stores the finger's world
 * point, and a drag step takes the difference from that point, flattens it with GroundMotion and
 * limits the result with WithinReach. Both helpers are free functions, so CelebrityBursh moves by
 * the same rules.
 */
#include "game/phases/Brush.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/phases/InputManager.h"

glm::vec3 GroundMotion(glm::vec3 moved) {
    // These defaults stand in when there is no main camera and match one looking along -z.
    glm::vec3 right(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f), ahead(0.0f, 0.0f, -1.0f);
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Transform& t = cam->transform();
        right = t.right();
        up = t.up();
        glm::vec3 flat(t.forward().x, 0.0f, t.forward().z);
        // Forward has no usable horizontal part here, so the camera's up vector supplies the
        // direction that runs up the screen.
        if (glm::length(flat) < 1e-4f) flat = glm::vec3(up.x, 0.0f, up.z);  // looking straight down
        if (glm::length(flat) > 1e-4f) ahead = glm::normalize(flat);
    }
    const glm::vec3 flatRight = glm::length(glm::vec3(right.x, 0.0f, right.z)) > 1e-4f
                                    ? glm::normalize(glm::vec3(right.x, 0.0f, right.z))
                                    : glm::vec3(1.0f, 0.0f, 0.0f);
    return flatRight * glm::dot(moved, right) + ahead * glm::dot(moved, up);
}

// With home at the origin and reach 2, a next of (3, 1, 4) is 5 away on the ground and comes back
// as (1.2, 1, 1.6).
glm::vec3 WithinReach(glm::vec3 next, glm::vec3 home, float reach) {
    glm::vec2 away(next.x - home.x, next.z - home.z);
    if (reach <= 0.0f || glm::length(away) <= reach) return next;
    away = glm::normalize(away) * reach;
    return {home.x + away.x, next.y, home.z + away.y};
}

void Brush::Start() {
    if (engine::Camera* cam = engine::Camera::main())
        _camDist = glm::distance(cam->transform().position(), transform().position());
}

void Brush::OnEnable() {
    mHome = transform().position();
    InputManager* input = InputManager::inst;
    if (!input) return;
    mSubscriptions += input->OnClickCallback.Subscribe([this](glm::vec2 p) { StartMove(p); });
    mSubscriptions += input->OnDragCallback.Subscribe([this](glm::vec2 p) { Move(p); });
    mSubscriptions += input->OnClickEndCallback.Subscribe([this](glm::vec2 p) { EndMove(p); });
}

// Dropping the listeners keeps a disabled tool still and stops the next OnEnable from adding a
// second set.
void Brush::OnDisable() { mSubscriptions.Clear(); }

glm::vec3 Brush::ScreenToWorld(glm::vec2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint(glm::vec3(screen, _camDist)) : glm::vec3(screen, 0.0f);
}

void Brush::StartMove(glm::vec2 startPos) {
    if (gameObject().name == "SandingMachine" && onSandingMachineTouched) onSandingMachineTouched();
    _lastPos = ScreenToWorld(startPos);
}

void Brush::Move(glm::vec2 currentScreenPos) {
    currentPos = ScreenToWorld(currentScreenPos);
    const glm::vec3 moved = currentPos - _lastPos;
    // The finger's point advances even when WithinReach holds the tool back, so a drag the other
    // way moves it at once.
    _lastPos = currentPos;
    // The finger's motion as the camera sees it, laid on the ground; the tool never changes height.
    delta = GroundMotion(moved);
    const glm::vec3 next = transform().position() + delta * _sensitivity;
    transform().SetPosition(WithinReach(next, mHome, reach));
}

void Brush::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag == "nail" && skinnedMeshRenderer) skinnedMeshRenderer->SetBlendShapeWeight(0, 100.0f);
    if (tag == "normalNail" && particles) particles->Play();
}

void Brush::OnTriggerExit(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag == "nail" && skinnedMeshRenderer) skinnedMeshRenderer->SetBlendShapeWeight(0, 0.0f);
    if (tag == "normalNail" && particles) particles->Stop();
}
