// The bristles of the blob-shaping brush: they bend against the drag and relax towards straight
// once the finger lifts (they hold their bend while it is down).
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}

class BrushTipView : public engine::Component {
public:
    static constexpr float _rotationAmount = 7.0f;         // degrees at full bend
    static constexpr float _dragToRotationFactor = 30.0f;

    std::vector<engine::Transform*> tipTransforms;  // the bristles (set by the scene)

    // Bends by one drag step (the drag vector of InputManager::MouseDragged).
    void Bend(glm::vec2 dragVector);
    void OnDragStarted() { _isDragged = true; }
    void OnDragEnded() { _isDragged = false; }

    glm::vec3 currentRotationVector() const { return _currentRotationVector; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // One frame: pose the bristles, then relax unless held, `dt` seconds.
    void Step(float dt);

private:
    glm::vec3 _currentRotationVector{0.0f};
    bool _isDragged = false;
    engine::Subscriptions mSubscriptions;
};
