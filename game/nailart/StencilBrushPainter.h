// The polish brush of the stencil and base-colour designs: the player drags down the screen and
// the brush strokes along the nail while the colour fades in through the pattern mask; from 40 %
// the stroke completes by itself. With a stencil pattern the stroke's end hands over to peeling.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct AudioClip;
class MeshRenderer;
}
class StencilStepHandler;

// A light haptic impulse at most every 0.075 s while strokes or peeling go on.
class StrokeHaptics {
public:
    static constexpr float kInterval = 0.075f;
    // Call on each drag; fires when the last impulse is long enough ago.
    void OnDrag(engine::Component& owner);
    // The owner was switched off (its routine went with it).
    void Reset() { mRunning = false; }

private:
    bool mRunning = false;
};

class StencilBrushPainter : public engine::Component {
public:
    static constexpr float _movementSpeed = 5.0f;
    static constexpr float _heightIdle = 0.0f;
    static constexpr float _heightPressing = -0.8f;
    static constexpr float _pressingSpeed = 5.0f;
    static constexpr float _stencilStartProgress = 0.03f;
    static constexpr float _stencilEndProgress = 0.55f;
    static constexpr float _animatorDelayTime = 1.5f;
    static constexpr float _autocompleteAmount = 0.4f;
    static constexpr float _autocompleteSpeed = 1.0f;

    static engine::Event<float>& ProgressChanged();
    static engine::Event<float>& ProgressNormalizedChanged();
    static engine::Event<>& PaintingFinished();

    glm::vec3 _startPosition{0.15f, 4.0f, -1.5f};
    glm::vec3 _endPosition{0.15f, 1.75f, 15.75f};
    float _sensitivity = 1.0f;
    engine::MeshRenderer* brushTip = nullptr;
    std::shared_ptr<engine::AudioClip> audioClip;
    StencilStepHandler* stepHandler = nullptr;
    std::function<void()> hideBottle;  // the bottle's "Hide" move after a stencil stroke
    std::function<void()> showBottle;  // and back when the brush comes in again

    float stencilProgress() const { return _stencilProgress; }
    float dissolveValue() const { return mDissolveValue; }
    bool done() const { return _stencilDone; }
    bool autocompleting() const { return _isAutocompleting; }

    void OnDragStarted();
    void OnDragEnded();
    void OnDragged(glm::vec2 drag);
    void OnPeelFinished();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // One frame of `dt` seconds.
    void Step(float dt);

private:
    void SetProgress(float p);
    void Finish();

    float _stencilProgress = 0.0f;
    bool _pressing = false;
    float _pressingAmount = 0.0f;
    bool _isAutocompleting = false;
    bool _stencilDone = false;
    float _animatorDelayTimer = 0.0f;
    float mDissolveValue = 1.0f;
    StrokeHaptics mHaptics;
    bool mFinishedOnce = false;
    engine::Subscriptions mSubscriptions;
};

