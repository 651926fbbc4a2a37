/*
 * Turns finger drags into a needle position and a press depth, and sends both out through static
 * events. MarblePaintingController's step events open and close the gate that lets Update run.
 * While it is open, Update moves the needle, advances the depth and raises the start and finish of
 * a stir. StiringToolView only listens: it places itself from the position and poses its needle
 * child from the depth.
 */
#include "game/nailart/StirringController.h"

#include <algorithm>

#include "engine/core/Core.h"
#include "game/nailart/MarbleInput.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/services/HapticsManager.h"

// Maps -limit..limit to -0.5..0.5 on x and z; with limit 2, x = 1 gives 3/4 - 0.5 = 0.25. A limit
// of zero or less returns the corner (-0.5, -0.5) instead of dividing by it.
glm::vec2 StiringController::Normalized(glm::vec3 p, float limit) {
    if (limit <= 0.0f) return glm::vec2(-0.5f);
    return {std::clamp((limit + p.x) / (2.0f * limit), 0.0f, 1.0f) - 0.5f,
            std::clamp((limit + p.z) / (2.0f * limit), 0.0f, 1.0f) - 0.5f};
}

void StiringController::Awake() {
    if (tool) tool->SetActive(false);
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Stiring) return;
        _allowed = true;
        if (tool) tool->SetActive(true);
        if (tutorialHand3) tutorialHand3->SetActive(true);
    });
    mSubs += MarblePaintingController::StepFinished.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Stiring) return;
        _allowed = false;
        if (tool) tool->SetActive(false);
        if (tutorialHand3) tutorialHand3->SetActive(false);
        // Update returns early once _allowed is false, so a stir still open here must be closed
        // here for listeners to get the matching finish.
        if (_isStiring) {
            _isStiring = false;
            StiringFinished.Raise();
        }
    });
}

// The events are static and outlive this component, while the handlers capture this.
void StiringController::OnDestroy() { mSubs.Clear(); }

void StiringController::Update() {
    if (!_allowed || !config) return;
    const float dt = engine::Time::DeltaTime();
    const float h = std::max(MarbleInput::ScreenHeight(), 1.0f);
    if (MarbleInput::PressedThisFrame()) {
        // Restarting from the press point makes the first held frame move by zero instead of
        // jumping from where the last drag ended.
        _previousPointer = MarbleInput::Position();
        if (tutorialHand3) tutorialHand3->SetActive(false);
    }
    const bool held = MarbleInput::Held();
    if (held) {
        glm::vec2 pointer = MarbleInput::Position();
        const float limit = config->moveLimit;
        _position.x = std::clamp(_position.x + (pointer.x - _previousPointer.x) * config->moveSpeedX / h, -limit, limit);
        _position.z = std::clamp(_position.z + (pointer.y - _previousPointer.y) * config->moveSpeedY / h, -limit, limit);
        glm::vec2 flat(_position.x, _position.z);
        float d = glm::length(flat);
        // Scaling both axes keeps the direction: with both limits at 1, the corner (1, 1) has
        // length 1.41 and becomes (0.71, 0.71).
        if (d > config->moveMaxDistance && d > 0.0f) {
            flat *= config->moveMaxDistance / d;
            _position.x = flat.x;
            _position.z = flat.y;
        }
        _previousPointer = pointer;
        StiringWorldPositionChanged.Raise(_position);
        StiringNormalizedPositionChanged.Raise(Normalized(_position, limit));
        // A light tick, then a 0.075 s pause, while the finger drags.
        _hapticPause -= dt;
        if (_hapticPause <= 0.0f) {
            if (haptics) haptics->TriggerLightImpact();
            _hapticPause = 0.075f;
        }
    }
    // With a delay of 0.5 s and 0.02 s frames, each held frame adds 0.04 and each free frame takes
    // 0.08.
    float rate = dt / std::max(config->stiringStartDelay, 1e-3f);
    _downProgress = std::clamp(_downProgress + (held ? rate : -2.0f * rate), 0.0f, 1.0f);
    StiringStartingChanged.Raise(_downProgress);
    // The exact comparison works because the clamp returns exactly 1.0f at the top.
    if (_downProgress == 1.0f && !_isStiring) {
        _isStiring = true;
        StiringStarted.Raise();
    } else if (_isStiring && _downProgress < 1.0f) {
        _isStiring = false;
        StiringFinished.Raise();
    }
}

void StiringToolView::Awake() {
    mSubs += StiringController::StiringWorldPositionChanged.Subscribe(
        [this](glm::vec3 p) { transform().SetLocalPosition(p); });
    mSubs += StiringController::StiringStartingChanged.Subscribe([this](float p) {
        if (!config || !needle) return;
        // The curve is read backwards: its value at 1 sets the raised height, its value at 0 the
        // height when fully down.
        float lift = config->heightChangeAnimation.Evaluate(1.0f - p) * config->hightChange;
        needle->SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f) * lift);
        float k = std::clamp(p, 0.0f, 1.0f);
        needle->SetLocalEulerAngles(config->topRotation + (config->botRotation - config->topRotation) * k);
    });
}

void StiringToolView::OnDestroy() { mSubs.Clear(); }
