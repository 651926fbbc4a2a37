/*
 * Turns downward drags into a stroke of the brush along the nail. Drag events only change
 * _stencilProgress and the pressing flag; Step, run each frame, turns these into the brush's
 * position, the tip's blend shape and the _Amount of the colour layer. When progress reaches 1 the
 * stroke either waits for StencilPeelView::Finished or ends at once, and both ways lead through
 * Finish to StencilStepHandler::PaintDone. OnEnable resets the state, so switching the component
 * off and on starts a new stroke.
 */
#include "game/nailart/StencilBrushPainter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/services/HapticsManager.h"

// Built on the first call and shared by all brushes, so listeners can subscribe before a brush
// exists; the two events below work alike.
engine::Event<float>& StencilBrushPainter::ProgressChanged() {
    static engine::Event<float> event;
    return event;
}

engine::Event<float>& StencilBrushPainter::ProgressNormalizedChanged() {
    static engine::Event<float> event;
    return event;
}

engine::Event<>& StencilBrushPainter::PaintingFinished() {
    static engine::Event<> event;
    return event;
}

void StrokeHaptics::OnDrag(engine::Component& owner) {
    if (mRunning) return;
    mRunning = true;
    // The lambda captures nothing and takes the pointer as a parameter, because a coroutine's
    // frame keeps its parameters but not the captures of a lambda that is gone after this
    // statement. mRunning stays set until the wait ends, so drags in between are ignored.
    owner.StartRoutine("Vibrate", [](StrokeHaptics* self) -> engine::Routine {
        if (self->mRunning)
            if (HapticsManager* haptics = HapticsManager::Find()) haptics->TriggerLightImpact();
        co_await engine::Wait(kInterval);
        self->mRunning = false;
    }(this));
}

void StencilBrushPainter::OnEnable() {
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2) { OnDragStarted(); });
    mSubscriptions += InputManager::MouseDragEnded().Subscribe([this](glm::vec2) { OnDragEnded(); });
    mSubscriptions += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { OnDragged(d); });
    mSubscriptions += StencilPeelView::Finished().Subscribe([this] { OnPeelFinished(); });
    if (showBottle) showBottle();
    if (brushTip) brushTip->SetBlendShapeWeight(0, 0.0f);
    _stencilProgress = 0.0f;
    _stencilDone = false;
    _isAutocompleting = false;
    _pressing = false;
    _pressingAmount = 0.0f;
    mFinishedOnce = false;
    _animatorDelayTimer = _animatorDelayTime;
    // Raised directly, as SetProgress stays silent when the value is unchanged and the field is
    // already 0 here.
    ProgressChanged().Raise(0.0f);
}

void StencilBrushPainter::OnDisable() {
    mSubscriptions.Clear();
    mHaptics.Reset();
    if (AudioController* audio = AudioController::instance) audio->StopAudio();
}

void StencilBrushPainter::OnDragStarted() {
    if (_stencilDone) return;
    if (AudioController* audio = AudioController::instance; audio && audioClip) audio->PlayAudio(audioClip);
    if (stepHandler && stepHandler->tutorialHand) stepHandler->tutorialHand->SetActive(false);
    _pressing = true;
}

// Has no check for a finished stroke, so lifting the finger late still clears _pressing.
void StencilBrushPainter::OnDragEnded() {
    if (AudioController* audio = AudioController::instance) audio->StopAudio();
    _pressing = false;
}

void StencilBrushPainter::OnDragged(glm::vec2 drag) {
    // Drags count during the opening delay too, although the brush only moves after it.
    if (_isAutocompleting || _stencilDone) return;
    // Moving the finger down the screen gives a positive drag y: the stroke never goes back.
    SetProgress(std::max(_stencilProgress, std::clamp(_stencilProgress + drag.y * _sensitivity, 0.0f, 1.0f)));
    mHaptics.OnDrag(*this);
}

void StencilBrushPainter::SetProgress(float p) {
    if (p == _stencilProgress) return;
    _stencilProgress = p;
    ProgressChanged().Raise(_stencilProgress);
}

void StencilBrushPainter::Update() { Step(engine::Time::DeltaTime()); }

void StencilBrushPainter::Step(float dt) {
    if (_stencilDone) return;
    // For about 1.5 s after enabling, the brush is held at local zero and nothing below is
    // reached.
    if (_animatorDelayTimer >= 0.0f) {
        _animatorDelayTimer -= dt;
        transform().SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    // At 0.4 the flag shuts out drags and the rest runs at 1.0 per second, about 0.6 s to the end.
    // The min lands exactly on 1, which the finish test below needs.
    if (_stencilProgress >= _autocompleteAmount) {
        _isAutocompleting = true;
        SetProgress(std::min(1.0f, _stencilProgress + _autocompleteSpeed * dt));
    }
    // Goes from 0 to 1 in 0.2 s (speed 5), so the brush sinks by up to 0.8 gradually instead of
    // jumping.
    _pressingAmount = std::clamp(_pressingAmount + (_pressing ? 1.0f : -1.0f) * _pressingSpeed * dt, 0.0f, 1.0f);
    if (brushTip) brushTip->SetBlendShapeWeight(0, _pressingAmount * 100.0f);

    glm::vec3 target = _startPosition + (_endPosition - _startPosition) * std::clamp(_stencilProgress, 0.0f, 1.0f);
    target.y += _heightPressing * _pressingAmount + _heightIdle * (1.0f - _pressingAmount);
    const glm::vec3 at = transform().localPosition();
    // Covers a share of the remaining way, 0.1 of it at dt 0.02. The clamp makes a frame of 0.2 s
    // or longer land on the target rather than overshoot.
    transform().SetLocalPosition(at + (target - at) * std::clamp(dt * _movementSpeed, 0.0f, 1.0f));

    // 1 hides the colour, 0 shows it fully. Progress 0.29 gives 1 - 0.26 / 0.52 = 0.5; the reveal
    // is complete at 0.55, well before the stroke ends.
    mDissolveValue = 1.0f - std::clamp((_stencilProgress - _stencilStartProgress) / (_stencilEndProgress - _stencilStartProgress),
                                       0.0f, 1.0f);
    if (stepHandler) {
        if (engine::MeshRenderer* layer = stepHandler->NailLayer())
            if (auto m = layer->sharedMaterial()) m->SetFloat("_Amount", mDissolveValue);
        // Outside VIP levels the sheet's second material follows the same value, so sheet and nail
        // take the colour together.
        if (!Progress::Instance().IS_VIP_LEVEL())
            if (engine::GameObject* sheet = stepHandler->newSelectedSTencil.Get())
                if (auto* r = sheet->GetComponent<engine::MeshRenderer>(); r && r->materials.size() >= 2 && r->materials[1])
                    r->materials[1]->SetFloat("_Amount", mDissolveValue);
    }
    ProgressNormalizedChanged().Raise(1.0f - mDissolveValue);

    if (_stencilProgress >= 1.0f) {
        if (AudioController* audio = AudioController::instance) audio->StopAudio();
        // With a stencil chosen the sheet must be peeled first, so Finish waits for
        // OnPeelFinished; index 0 or another step skips the peeling. _stencilDone keeps this from
        // running again on the next frame.
        if (Progress::Instance().IsStencilStep() && stepHandler && stepHandler->selectedStencilIndex != 0) {
            PaintingFinished().Raise();
            _stencilDone = true;
            transform().SetLocalPosition(glm::vec3(0.0f));
            stepHandler->ShowHint(true);
            if (hideBottle) hideBottle();
        } else {
            _stencilDone = true;
            Finish();
        }
    }
}

void StencilBrushPainter::OnPeelFinished() { Finish(); }

void StencilBrushPainter::Finish() {
    // Lets PaintDone run at most once per enable, whichever way the end is reached.
    if (mFinishedOnce) return;
    mFinishedOnce = true;
    if (AudioController* audio = AudioController::instance) audio->StopAudio();
    if (!stepHandler) return;
    StencilStepHandler* handler = stepHandler;
    if (handler->tutorialHand) handler->tutorialHand->SetActive(false);
    handler->PaintDone();
}
