// The blur pass that ends free painting: a soft brush pushed up the nail smooths the painted
// colours where it passes. The brush only moves up the nail; the pass ends when it crosses the
// nail's far end or the finish button is tapped. The painting controller does the blurring along
// the line between the two points the brush carries.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/phases/PaintableController.h"

namespace engine {
class MeshRenderer;
class Transform;
}

class PaintableBlurToolView : public engine::Component {
public:
    static constexpr float _overshootAmount = 0.3f;
    static constexpr float _dumpedSpeed = 3.0f;
    static constexpr float _sensitivity = 30.0f;
    static constexpr float _pressingMax = 1.0f;
    static constexpr float _pressingSpeed = 5.0f;

    static engine::Event<engine::Transform*, engine::Transform*>& RaycastPointsActivated();
    static engine::Event<>& BluringFinishRequested();

    engine::MeshRenderer* brushTip = nullptr;
    engine::Transform* blurRaycastStart = nullptr;
    engine::Transform* blurRaycastEnd = nullptr;
    glm::vec2 _horizontalBounds{-1.0f, 1.0f};
    glm::vec2 _verticalBounds{0.0f, 1.0f};

    glm::vec3 currentPosition() const { return _currentPosition; }
    bool finished() const { return _finished; }

    void OnDragged(glm::vec2 drag);
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;
    void Step(float dt);

private:
    glm::vec3 _currentPosition{0.0f};
    glm::vec3 _previousPosition{0.0f};
    bool _finished = false;
    bool _pressing = false;
    float _pressingAmount = 0.0f;
    glm::vec2 finalDirection{0.0f};
    engine::Subscriptions mSubscriptions;
};

class PaintableBlurFinishButton : public engine::Component {
public:
    static engine::Event<>& BluringFinishRequested();
    void OnPressed() { BluringFinishRequested().Raise(); }
};

// The blur panel: open while the blur pass runs.
class PaintableBlurPanelView : public FadingPanelView {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// The blur brush group and its hint.
class PaintableBlurStepController : public engine::Component {
public:
    engine::GameObject* blurStep = nullptr;
    engine::GameObject* handTutorial = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// Wires a painting controller to the blur views' class-wide requests (the controller's own
// subscriptions cover the painting side).
void ListenToBlurRequests(PaintableController& controller, engine::Subscriptions& into);
