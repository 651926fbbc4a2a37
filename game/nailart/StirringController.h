// The stirring step: the player holds and drags the needle through the surface. The needle stays
// inside its square and circle, goes down over stiringStartDelay while held and comes up twice as
// fast when let go; only while fully down does it stir (StiringStarted .. StiringFinished).
// Positions go to the needle view (3D, local to the dish) and to the fluid (-0.5..0.5).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/MarblePaintingConfig.h"

namespace engine {
class GameObject;
}
class HapticsManager;

class StiringController : public engine::Component {
public:
    static inline engine::Event<glm::vec3> StiringWorldPositionChanged;
    static inline engine::Event<glm::vec2> StiringNormalizedPositionChanged;
    static inline engine::Event<float> StiringStartingChanged;
    static inline engine::Event<> StiringStarted;
    static inline engine::Event<> StiringFinished;

    StiringConfig* config = nullptr;
    HapticsManager* haptics = nullptr;
    engine::GameObject* tool = nullptr;  // the needle
    engine::GameObject* tutorialHand3 = nullptr;

    bool allowed() const { return _allowed; }
    bool stiring() const { return _isStiring; }
    float downProgress() const { return _downProgress; }
    glm::vec3 position() const { return _position; }
    // The position the fluid gets for a needle position, each axis in -0.5..0.5.
    static glm::vec2 Normalized(glm::vec3 position, float limit);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
    bool _allowed = false;
    bool _isStiring = false;
    float _downProgress = 0.0f;
    glm::vec3 _position{0.0f};
    glm::vec2 _previousPointer{0.0f};
    float _hapticPause = 0.0f;
};

// The needle: follows the stirring position and sinks and turns as it goes down.
class StiringToolView : public engine::Component {
public:
    StiringConfig* config = nullptr;
    engine::Transform* needle = nullptr;  // the child that sinks and turns

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
};
