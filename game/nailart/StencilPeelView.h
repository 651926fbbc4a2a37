// The stencil sheet on the nail: after the stroke it lifts a corner and waves gently, peels with
// downward drags (a fifth of the screen height is enough), then flies away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/StencilBrushPainter.h"

namespace engine {
class Image;
class MeshRenderer;
}

class StencilPeelView : public engine::Component {
public:
    static constexpr float _peelSpeed = 5.0f;
    static constexpr float _idleWaveSpeed = 3.5f;
    static constexpr float _idleWaveMagniteude = 0.2f;
    static constexpr float _flyAwaySpeed = 20.0f;

    // A sheet was peeled off.
    static engine::Event<>& Finished();

    engine::MeshRenderer* skinnedRenderer = nullptr;  // blend shape 0: the sheet peeled up

    float peelProgress() const { return _peelProgress; }
    bool peeling() const { return _peelingStarted; }
    bool flyingAway() const { return _flyingAway; }

    void OnPaintingFinished();
    void OnDragged(glm::vec2 drag);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Step(float dt);

private:
    float _peelProgress = 0.0f;
    bool _peelingStarted = false;
    bool _flyingAway = false;
    float _idleTimer = 0.0f;
    StrokeHaptics mHaptics;
    engine::Subscriptions mSubscriptions;
};

// The stroke's progress bar: a filled image following the colour's reveal.
class StencilProgressBarView : public engine::Component {
public:
    engine::Image* image = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mSubscription;
};
