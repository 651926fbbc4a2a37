/*
 * Moves the shaping brush from accumulated drag input. Drag events reach Move, which only changes
 * _currentPosition; once per frame Step bounds that position, derives the height from it, reports
 * the normalised pair and writes the transform. Input and motion therefore meet only in
 * _currentPosition, which OnEnable reloads from the transform.
 */
#include "game/phases/MoveTool.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/phases/InputManager.h"

engine::Event<glm::vec2>& MoveTool::NormalizedPositionChanged() {
    static engine::Event<glm::vec2> event;
    return event;
}

void MoveTool::Move(glm::vec2 direction) {
    // The drag is turned by -15 degrees in the screen plane to follow the hand's slant.
    const float c = std::cos(glm::radians(15.0f));
    const float s = std::sin(glm::radians(15.0f));
    // A drag of (0.1, 0) turns into about (0.097, -0.026), which moves the brush by 2.9 in x and
    // -0.78 in z.
    const float x = direction.x * c + direction.y * s;
    const float y = -direction.x * s + direction.y * c;
    _currentPosition.x += _sensitivity * x;
    _currentPosition.z += _sensitivity * y;
}

void MoveTool::OnDragStarted(glm::vec2) {
    if (!tutorialLoop) return;
    if (auto* animator = tutorialLoop->GetComponent<engine::Animator>()) animator->SetBool("fadeOut", true);
}

void MoveTool::OnEnable() {
    _currentPosition = transform().localPosition();
    mSubscriptions += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { Move(d); });
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2 p) { OnDragStarted(p); });
}

void MoveTool::OnDisable() { mSubscriptions.Clear(); }

void MoveTool::Update() { Step(engine::Time::DeltaTime()); }

namespace {
// Keeps `v` within [lo - overshoot, hi + overshoot], then springs a fraction k of what lies
// beyond [lo, hi] back in.
float Bound(float v, float lo, float hi, float overshoot, float k) {
    // With bounds -1..1, overshoot 0.3 and k = 0.05, a v of 2 is cut to 1.3 and then eased to
    // 1.285.
    if (v < lo - overshoot) v = lo - overshoot;
    else if (v > hi + overshoot) v = hi + overshoot;
    if (v < lo) v += (lo - v) * k;
    else if (v > hi) v += (hi - v) * k;
    return v;
}

float Normalised(float v, float lo, float hi) { return hi == lo ? 0.0f : std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f); }
}  // namespace

void MoveTool::Step(float dt) {
    // A frozen brush also stops reporting its normalised position.
    if (_finished) return;
    // Capping k at 1 makes a long frame land on the bound instead of springing past it.
    const float k = std::clamp(_dumpedSpeed * dt, 0.0f, 1.0f);
    _currentPosition.x = Bound(_currentPosition.x, _horizontalBounds.x, _horizontalBounds.y, _overshootAmount, k);
    _currentPosition.z = Bound(_currentPosition.z, _verticalBounds.x, _verticalBounds.y, _overshootAmount, k);
    const float t = Normalised(_currentPosition.z, _verticalBounds.x, _verticalBounds.y);
    _currentPosition.y = _baseHeight - _moveDownAmount * t;
    const float u = Normalised(_currentPosition.x, _horizontalBounds.x, _horizontalBounds.y);
    NormalizedPositionChanged().Raise(glm::vec2(u, t));
    transform().SetLocalPosition(_currentPosition);
}
