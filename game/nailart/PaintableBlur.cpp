/*
 * Turns drags into the motion of the blur brush and carries requests between the blur views and
 * the painting controller. Drags move a stored position; each frame Step bounds it, presses or
 * lifts the brush, and places it. Crossing the far bound or pressing the finish button only asks
 * for the end: the request reaches the controller through ListenToBlurRequests, and the views stop
 * when RequestBluringFinish comes back.
 */
#include "game/nailart/PaintableBlur.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "game/phases/InputManager.h"

engine::Event<engine::Transform*, engine::Transform*>& PaintableBlurToolView::RaycastPointsActivated() {
    static engine::Event<engine::Transform*, engine::Transform*> event;
    return event;
}

engine::Event<>& PaintableBlurToolView::BluringFinishRequested() {
    static engine::Event<> event;
    return event;
}

engine::Event<>& PaintableBlurFinishButton::BluringFinishRequested() {
    static engine::Event<> event;
    return event;
}

// The lambdas hold the controller by reference, so it must outlive the subscriptions kept in into.
// Call this before the brush is enabled, because OnEnable raises the raycast points just once.
void ListenToBlurRequests(PaintableController& controller, engine::Subscriptions& into) {
    into += PaintableBlurFinishButton::BluringFinishRequested().Subscribe([&controller] { controller.OnBluringFinishRequested(); });
    into += PaintableBlurToolView::BluringFinishRequested().Subscribe([&controller] { controller.OnBluringFinishRequested(); });
    into += PaintableBlurToolView::RaycastPointsActivated().Subscribe(
        [&controller](engine::Transform* a, engine::Transform* b) { controller.OnRaycastPointsActivated(a, b); });
}

void PaintableBlurToolView::Awake() {
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2) { _pressing = true; });
    mSubscriptions += InputManager::MouseDragEnded().Subscribe([this](glm::vec2) { _pressing = false; });
    mSubscriptions += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { OnDragged(d); });
    mSubscriptions += PaintableController::RequestBluringFinish().Subscribe([this] { _finished = true; });
}

void PaintableBlurToolView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableBlurToolView::OnEnable() {
    transform().SetLocalPosition(glm::vec3(0.0f));
    // Both positions restart together: a _previousPosition.z left from the last pass would make
    // Step push the brush straight back to where that pass ended.
    _currentPosition = _previousPosition = glm::vec3(0.0f);
    _finished = false;
    _pressing = false;
    _pressingAmount = 0.0f;
    if (brushTip) brushTip->SetBlendShapeWeight(0, 0.0f);
    RaycastPointsActivated().Raise(blurRaycastStart, blurRaycastEnd);
}

void PaintableBlurToolView::OnDragged(glm::vec2 drag) {
    if (!gameObject().activeInHierarchy() || _finished) return;
    // Turns the drag 15 degrees clockwise before scaling it: (0, 1) becomes about (0.26, 0.97),
    // which moves x by 7.8 and z by 29.0 until Step bounds them.
    const float c = std::cos(glm::radians(15.0f)), s = std::sin(glm::radians(15.0f));
    finalDirection = {drag.x * c + drag.y * s, -drag.x * s + drag.y * c};
    _currentPosition.x += _sensitivity * finalDirection.x;
    _currentPosition.z += _sensitivity * finalDirection.y;
}

void PaintableBlurToolView::Update() { Step(engine::Time::DeltaTime()); }

void PaintableBlurToolView::Step(float dt) {
    if (_finished) return;
    const float k = std::clamp(_dumpedSpeed * dt, 0.0f, 1.0f);
    // Cuts the value to at most _overshootAmount outside its bounds, then eases it back by the
    // share k. With dt 0.1, k is 0.3, so x = 1.5 against a bound of 1 is cut to 1.3 and eased to
    // 1.21.
    auto bound = [&](float v, glm::vec2 b) {
        v = std::clamp(v, b.x - _overshootAmount, b.y + _overshootAmount);
        if (v < b.x) v += (b.x - v) * k;
        else if (v > b.y) v += (b.y - v) * k;
        return v;
    };
    _currentPosition.x = bound(_currentPosition.x, _horizontalBounds);
    // Read before bound runs, since at k = 1 that puts z exactly on the limit and would hide the
    // crossing.
    const bool beyond = _currentPosition.z > _verticalBounds.y;
    _currentPosition.z = bound(_currentPosition.z, _verticalBounds);
    if (beyond) BluringFinishRequested().Raise();
    if (_finished) return;
    // The brush never goes back down the nail.
    if (_currentPosition.z < _previousPosition.z) _currentPosition.z = _previousPosition.z;
    _previousPosition.z = _currentPosition.z;
    // At speed 5 a full press or release takes 0.2 s; the same amount lowers the brush and drives
    // the blend shape from 0 to 100.
    _pressingAmount = std::clamp(_pressingAmount + (_pressing ? 1.0f : -1.0f) * _pressingSpeed * dt, 0.0f, _pressingMax);
    _currentPosition.y = -_pressingAmount;
    transform().SetLocalPosition(_currentPosition);
    if (brushTip) brushTip->SetBlendShapeWeight(0, _pressingAmount * 100.0f);
}

void PaintableBlurPanelView::Awake() {
    mSubscriptions += PaintableController::RequestBluringStart().Subscribe([this] { Open(); });
    mSubscriptions += PaintableController::RequestBluringFinish().Subscribe([this] { Close(); });
}

void PaintableBlurPanelView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableBlurStepController::Awake() {
    mSubscriptions += PaintableController::RequestBluringStart().Subscribe([this] {
        if (handTutorial) handTutorial->SetActive(true);
        if (blurStep) blurStep->SetActive(true);
    });
    mSubscriptions += PaintableController::RequestBluringFinish().Subscribe([this] {
        if (blurStep) blurStep->SetActive(false);
    });
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2) {
        if (handTutorial) handTutorial->SetActive(false);
    });
}

void PaintableBlurStepController::OnDestroy() { mSubscriptions.Clear(); }
