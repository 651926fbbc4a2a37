/*
 * Turns drag steps into one bend vector shared by all bristles. Drag events change the vector at
 * once, while the pose is applied once per frame in Step.
 */
#include "game/phases/BrushTipView.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/phases/InputManager.h"

void BrushTipView::Bend(glm::vec2 dragVector) {
    // Vertical drag drives y and horizontal drag z. A step of 0.01 adds 0.3, or 2.1 degrees; the
    // clamp stops long strokes from winding up further.
    _currentRotationVector = glm::vec3(0.0f,
                                       std::clamp(_currentRotationVector.y - _dragToRotationFactor * dragVector.y, -1.0f, 1.0f),
                                       std::clamp(_currentRotationVector.z - _dragToRotationFactor * dragVector.x, -1.0f, 1.0f));
}

void BrushTipView::OnEnable() {
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2) { OnDragStarted(); });
    mSubscriptions += InputManager::MouseDragEnded().Subscribe([this](glm::vec2) { OnDragEnded(); });
    mSubscriptions += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { Bend(d); });
}

void BrushTipView::OnDisable() { mSubscriptions.Clear(); }

void BrushTipView::Update() { Step(engine::Time::DeltaTime()); }

void BrushTipView::Step(float dt) {
    const glm::quat rotation(glm::radians(_rotationAmount * _currentRotationVector));
    for (engine::Transform* tip : tipTransforms)
        if (tip) tip->SetLocalRotation(rotation);
    // Decays by a share per frame, to roughly 37 % after one second.
    if (!_isDragged) _currentRotationVector *= (1.0f - dt);
}
