// The dipping step: the finger goes into the surface over dippingAnimationTime; at applyTime the
// dish's picture is baked onto the nail (once per dip) and at the end the design is finished.
// Also the dent of the surface while the finger is in it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/MarblePaintingConfig.h"

namespace engine {
class MeshRenderer;
}

class DippingController : public engine::Component {
public:
    static inline engine::Event<> DippingStarted;
    static inline engine::Event<float> FluidShapeRequested;
    static inline engine::Event<> ApplyRequested;
    static inline engine::Event<> DippingFinished;

    DippingConfig* config = nullptr;

    bool inProgress() const { return _inProgress; }
    float timer() const { return _timer; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
    bool _inProgress = false;
    bool _applied = false;
    float _timer = 0.0f;
};

// The surface dent: blend shape 0 of the water follows the dipping curve.
class DippingFluidView : public engine::Component {
public:
    engine::MeshRenderer* surface = nullptr;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mSub;
};
