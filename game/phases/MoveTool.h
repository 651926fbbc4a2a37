// The blob-shaping brush: moves in a bounded plane above the nail with every drag step, may
// overshoot its bounds a little and springs back, sinks along its vertical range, and reports
// its position in the bounds as a normalised pair. A finished blob freezes it where it is (drag
// steps still accumulate) and the next blob releases it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Transform;
}

class MoveTool : public engine::Component {
public:
    static constexpr float _overshootAmount = 0.3f;
    static constexpr float _dumpedSpeed = 3.0f;
    static constexpr float _sensitivity = 30.0f;
    static constexpr float _moveDownAmount = 2.5f;
    static constexpr float _baseHeight = 18.5f;

    // The brush's place in its bounds: (across, along), each 0..1.
    static engine::Event<glm::vec2>& NormalizedPositionChanged();

    engine::GameObject* tutorialLoop = nullptr;  // the hint animation (bool parameter "fadeOut")
    glm::vec2 _horizontalBounds{0.0f};           // local x: minimum, maximum
    glm::vec2 _verticalBounds{0.0f};             // local z: minimum, maximum

    // One drag step (the drag vector of InputManager::MouseDragged).
    void Move(glm::vec2 direction);
    // Listeners of the blob's Spawned / Finished events.
    void OnPowderingStarted() { _finished = false; }
    void OnPowderingFinished() { _finished = true; }
    // Listener of MouseDragStarted: fades the hint out.
    void OnDragStarted(glm::vec2 mousePosition);

    glm::vec3 currentPosition() const { return _currentPosition; }
    bool finished() const { return _finished; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // One frame of the bounded motion (hard limit, spring back, height, report), `dt` seconds.
    void Step(float dt);

private:
    glm::vec3 _currentPosition{0.0f};
    bool _finished = false;
    engine::Subscriptions mSubscriptions;
};
