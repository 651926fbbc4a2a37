// A tool that follows the finger in world space while the readiness gate is open (the sanding
// machine is one): screen-horizontal motion moves it along world x, screen-vertical along world
// z, and it never changes height. Touching a "nail" collider presses its mesh (blend shape 0);
// touching a "normalNail" collider plays its particles.
#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}

// How a drag between two world points under the finger moves a tool on the ground as the main
// camera sees it: across the screen along the camera's right, up the screen along its forward
// flattened onto the ground; never up or down. For a camera looking along -z this is
// (dx, 0, -dy) of the two points.
glm::vec3 GroundMotion(glm::vec3 moved);
// `next`, brought back on the ground to within `reach` of `home` (0: anywhere).
glm::vec3 WithinReach(glm::vec3 next, glm::vec3 home, float reach);

class Brush : public engine::Component {
public:
    engine::MeshRenderer* skinnedMeshRenderer = nullptr;  // blend shape 0 is pressed on contact
    engine::ParticleSystem* particles = nullptr;
    // Called when the sanding machine is first touched (the sanding step fades its hint out).
    std::function<void()> onSandingMachineTouched;
    float _sensitivity = 1.0f;
    // How far (world units, on the ground) the finger may take the tool from where it stood when
    // it was switched on; 0: anywhere. A tool flicked out of the picture could not be found again.
    float reach = 0.0f;

    void StartMove(glm::vec2 startPos);
    void Move(glm::vec2 currentScreenPos);
    void EndMove(glm::vec2) {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;

    float _camDist = 0.0f;
    glm::vec3 mHome{0.0f};
    glm::vec3 _lastPos{0.0f};
    glm::vec3 currentPos{0.0f};
    glm::vec3 delta{0.0f};
    engine::Subscriptions mSubscriptions;
};
