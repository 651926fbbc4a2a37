/*
 * Runs a timed dip and reports it through static events: a step change arms the timer, Update
 * plays the dent curve and raises apply, then finish, and the view passes the curve to the mesh.
 */
#include "game/nailart/DippingController.h"

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "game/nailart/MarblePaintingController.h"

void DippingController::Awake() {
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s == MarblePaintingSubState::Pouring) {
            // Flattens the dent, since Update stops sending values once a dip ends.
            FluidShapeRequested.Raise(0.0f);
        } else if (s == MarblePaintingSubState::Dipping) {
            _inProgress = true;
            _timer = 0.0f;
            _applied = false;
            DippingStarted.Raise();
        }
    });
}

void DippingController::OnDestroy() { mSubs.Clear(); }

void DippingController::Update() {
    if (!_inProgress || !config) return;
    _timer += engine::Time::DeltaTime();
    FluidShapeRequested.Raise(config->fluidBlendShapeAnimation.Evaluate(_timer));
    // Tested before the end, so one long frame passing both times still applies before finishing.
    if (!_applied && _timer >= config->applyTime) {
        _applied = true;
        ApplyRequested.Raise();
    }
    if (_timer >= config->dippingAnimationTime) {
        // Cleared before the event, so a handler may start another dip at once.
        _inProgress = false;
        _timer = 0.0f;
        DippingFinished.Raise();
    }
}

void DippingFluidView::Awake() {
    if (!surface) surface = gameObject().GetComponent<engine::MeshRenderer>();
    mSub = DippingController::FluidShapeRequested.Subscribe([this](float v) {
        // A curve value of 0.5 becomes weight 50.
        if (surface) surface->SetBlendShapeWeight(0, v * 100.0f);
    });
}

void DippingFluidView::OnDestroy() { mSub.Reset(); }
