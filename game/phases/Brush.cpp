#include "game/phases/Brush.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/phases/InputManager.h"

void Brush::Start() {
    if (engine::Camera* cam = engine::Camera::main())
        _camDist = glm::distance(cam->transform().position(), transform().position());
}

void Brush::OnEnable() {
    InputManager* input = InputManager::inst;
    if (!input) return;
    mSubscriptions += input->OnClickCallback.Subscribe([this](glm::vec2 p) { StartMove(p); });
    mSubscriptions += input->OnDragCallback.Subscribe([this](glm::vec2 p) { Move(p); });
    mSubscriptions += input->OnClickEndCallback.Subscribe([this](glm::vec2 p) { EndMove(p); });
}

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
    delta = glm::vec3(currentPos.x - _lastPos.x, 0.0f, -(currentPos.y - _lastPos.y));
    _lastPos = currentPos;
    transform().SetPosition(transform().position() + delta * _sensitivity);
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
