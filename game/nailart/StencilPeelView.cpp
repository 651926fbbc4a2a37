/*
 * Peels the stencil sheet after the brush stroke, with two flags telling waiting, peeling and
 * flying away apart. PaintingFinished from the brush starts the peeling, drags raise the progress,
 * and Step shows it and raises Finished, on which the brush ends its step. A small view at the end
 * fills the progress bar.
 */
#include "game/nailart/StencilPeelView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/phases/InputManager.h"

engine::Event<>& StencilPeelView::Finished() {
    static engine::Event<> event;
    return event;
}

void StencilPeelView::Awake() {
    mSubscriptions += StencilBrushPainter::PaintingFinished().Subscribe([this] { OnPaintingFinished(); });
    mSubscriptions += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { OnDragged(d); });
}

void StencilPeelView::OnDestroy() { mSubscriptions.Clear(); }

void StencilPeelView::OnPaintingFinished() {
    if (_flyingAway) return;
    _peelingStarted = true;
    // At pi, sin(pi * 3.5) is -1, so the wave starts at 0 and the sheet lifts smoothly from flat.
    _idleTimer = 3.1415927f;
}

void StencilPeelView::OnDragged(glm::vec2 drag) {
    if (!_peelingStarted) return;
    _peelProgress = std::max(_peelProgress, std::clamp(_peelProgress + drag.y * _peelSpeed, 0.0f, 1.0f));
    mHaptics.OnDrag(*this);
}

void StencilPeelView::Update() { Step(engine::Time::DeltaTime()); }

void StencilPeelView::Step(float dt) {
    if (_peelingStarted) {
        _idleTimer += dt;
        const float wave = _idleWaveMagniteude * (0.5f + 0.5f * std::sin(_idleTimer * _idleWaveSpeed));
        if (skinnedRenderer) skinnedRenderer->SetBlendShapeWeight(0, std::min(1.0f, _peelProgress + wave) * 100.0f);
        // Tests the progress alone: the wave adds up to 0.2 to the look but cannot finish the
        // peel. The flags change before the event, so it is raised once.
        if (_peelProgress >= 1.0f) {
            _peelingStarted = false;
            _flyingAway = true;
            Finished().Raise();
        }
    } else if (_flyingAway) {
        engine::Transform& t = transform();
        // Scaled by the sheet's world size, so the flight keeps its proportion to the sheet.
        t.SetPosition(t.position() + (t.forward() + t.up()) * _flyAwaySpeed * dt * t.lossyScale().x);
    }
}

void StencilProgressBarView::Awake() {
    mSubscription = StencilBrushPainter::ProgressNormalizedChanged().Subscribe([this](float v) {
        if (image) image->fillAmount = v;
    });
}

void StencilProgressBarView::OnDestroy() { mSubscription.Reset(); }
