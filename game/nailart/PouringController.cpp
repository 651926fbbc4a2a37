/*
 * Turns taps and colour choices into droplets, and droplets into the ring colours of the water.
 * PouringController raises PouringColorChanged and RequestDroplet; the rings and the bottle listen
 * to both, the surface wave only to droplets. CircleFluidsController counts the droplets for the
 * finish button and pushes their rings over several frames. When the step finishes, it draws the
 * rings into the marble config's water surface texture. The events are static, so each component
 * subscribes in Awake and drops its subscriptions in OnDestroy.
 */
#include "game/nailart/PouringController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/nailart/MarbleInput.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"

// --- Pouring --------------------------------------------------------------------------------

void PouringController::Awake() {
    if (tool) tool->SetActive(false);
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Pouring || !config) return;
        _allowed = true;
        if (tool) tool->SetActive(true);
        // An empty colour list falls back to white. Raising the event gives the rings and the
        // bottle a colour before the player picks one.
        _currentColor = config->colors.empty() ? glm::vec4(1.0f) : config->colors.front().paintColor;
        PouringColorChanged.Raise(_currentColor);
        _hintCounter = 0;
        // Starting from zero makes the first tap wait for dropletsMinInterval too.
        _dropletTimer = 0.0f;
        _autoPourTimer = -1.0f;
        ShowColorHint(1.0f);
    });
    mSubs += MarblePaintingController::StepFinished.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Pouring) return;
        _allowed = false;
        _autoPourTimer = -1.0f;
        if (tool) tool->SetActive(false);
        // The hints appear through delayed calls, so pending ones are cancelled before the visible
        // ones are hidden.
        CancelInvoke();
        for (auto* hint : {tutorialHand1, tutorialHand1_text, tutorialHand2})
            if (hint) hint->SetActive(false);
    });
    mSubs += ChangeColorButtonView::RequestColorChange.Subscribe([this](glm::vec4 c) { OnColorChangeRequested(c); });
}

void PouringController::OnDestroy() { mSubs.Clear(); }

void PouringController::ShowColorHint(float delay) {
    Invoke("ShowColorHint", delay, [this] {
        if (!_allowed) return;
        if (tutorialHand1) tutorialHand1->SetActive(true);
        if (tutorialHand1_text) tutorialHand1_text->SetActive(true);
    });
}

void PouringController::Update() {
    if (!_allowed || !config) return;
    float dt = engine::Time::DeltaTime();
    _dropletTimer += dt;
    // Taps in the lowest 30 % of the screen pour nothing: on a screen 1000 pixels high, y must
    // exceed 300.
    if (MarbleInput::PressedThisFrame() && MarbleInput::Position().y > 0.3f * MarbleInput::ScreenHeight() &&
        _dropletTimer > config->dropletsMinInterval) {
        RequestDroplet.Raise();
        _dropletTimer = 0.0f;
        if (tutorialHand2) tutorialHand2->SetActive(false);
        if (_hintCounter < config->tutorialMinInterval) ShowColorHint(1.0f);
        if (haptics) haptics->TriggerHeavyImpact();
    }
    // The timer goes back to -1 once it runs out, so one colour choice gives one automatic
    // droplet.
    if (_autoPourTimer >= 0.0f) {
        _autoPourTimer -= dt;
        if (_autoPourTimer <= 0.0f) {
            _autoPourTimer = -1.0f;
            RequestDroplet.Raise();
        }
    }
}

void PouringController::OnColorChangeRequested(glm::vec4 color) {
    if (!_allowed || !config) return;
    // The counter limits the hints by colour changes. With a limit of 2, the first two changes
    // each lead to the dish hint; a tap after the first brings the colour hint back, a tap after
    // the second does not.
    if (_hintCounter < config->tutorialMinInterval) {
        ++_hintCounter;
        CancelInvoke("ShowColorHint");
        if (tutorialHand1) tutorialHand1->SetActive(false);
        if (tutorialHand1_text) tutorialHand1_text->SetActive(false);
        Invoke("ShowDishHint", 0.4f, [this] {
            if (_allowed && tutorialHand2) tutorialHand2->SetActive(true);
        });
    }
    _currentColor = color;
    PouringColorChanged.Raise(color);
    // Each new choice restarts the one-second wait, so quick changes in a row pour once, in the
    // last colour.
    if (config->autopourDropletOnColorChosen) _autoPourTimer = 1.0f;
}

// --- Ring colours ---------------------------------------------------------------------------

std::vector<uint8_t> CircleFluidsController::DrawRings(const std::array<glm::vec4, kRings>& rings, int resolution) {
    const int n = std::max(resolution, 1);
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int j = 0; j < n; ++j) {
        float y = 2.0f * j / n - 1.0f;
        for (int i = 0; i < n; ++i) {
            float x = 2.0f * i / n - 1.0f;
            // The squared distance gives the rings equal area, not equal width: x = 0.5, y = 0
            // gives 0.25 * 256 = ring 64, not 128. Corners outside the circle are held at its
            // edge.
            float s = std::min(x * x + y * y, 1.0f) * kRings;
            // The cap at 254 keeps rings[k + 1] inside the array.
            int k = std::min(static_cast<int>(std::floor(s)), kRings - 2);
            float t = std::clamp(s - std::floor(s), 0.0f, 1.0f);
            glm::vec4 c = rings[k] + (rings[k + 1] - rings[k]) * t;
            uint8_t* p = &px[(static_cast<size_t>(j) * n + i) * 4];
            // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 =
            // 128.
            for (int ch = 0; ch < 4; ++ch) p[ch] = static_cast<uint8_t>(std::clamp(c[ch], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return px;
}

void CircleFluidsController::Awake() {
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Pouring || !marbleConfig || !config) return;
        _colors.fill(marbleConfig->initialColor);
        // Any value above 1 means that no droplet is spreading, so Update leaves the rings alone
        // until one is requested.
        _timer = 2.0f;
        _dropletsDroppedAmount = 0;
        _pushedAmount = _expectedPushAmount = 0;
        PassColors();
        // Reporting zero makes the finish button transparent again and, with a minimum above zero,
        // disables it.
        DropletsDroppedAmountChanged.Raise(0, config->minimumDropletsAmountToFinishStep);
    });
    mSubs += PouringController::PouringColorChanged.Subscribe([this](glm::vec4 c) {
        // A droplet cut short here loses its remaining rings, so they cannot take the new colour.
        _currentColor = c;
        _timer = 2.0f;  // the running droplet is complete
    });
    mSubs += PouringController::RequestDroplet.Subscribe([this] {
        if (!config) return;
        // The timer counts in spread times, not seconds: a delay of 0.2 s with a spread time of
        // 0.8 s starts it at -0.25, which reaches 0 after 0.2 s. The 1e-3 floor prevents division
        // by zero.
        _timer = -config->dropletDelay / std::max(config->dropletSpreadTime, 1e-3f);
        ++_dropletsDroppedAmount;
        _pushedAmount = 0;
        DropletsDroppedAmountChanged.Raise(_dropletsDroppedAmount, config->minimumDropletsAmountToFinishStep);
    });
    mSubs += MarblePaintingController::StepFinished.Subscribe([this](MarblePaintingSubState s) {
        if (s != MarblePaintingSubState::Pouring || !marbleConfig) return;
        int n = marbleConfig->resolution;
        if (!marbleConfig->waterSurfaceTexture) marbleConfig->waterSurfaceTexture = std::make_shared<engine::FluidSurface>(n);
        // The size has to be set before the pixels, because DrawRings returns a picture of n by n.
        marbleConfig->waterSurfaceTexture->Resize(n);
        marbleConfig->waterSurfaceTexture->SetPixels(DrawRings(_colors, n).data());
    });
}

void CircleFluidsController::OnDestroy() { mSubs.Clear(); }

void CircleFluidsController::Update() {
    // The test comes before the timer moves, so the frame that carries it past 1 still pushes the
    // last rings.
    if (_timer > 1.0f || !config) return;
    _timer += engine::Time::DeltaTime() / std::max(config->dropletSpreadTime, 1e-3f);
    // The curve gives the total due so far, and the loop pushes only the difference: 0.52 at a
    // power of 20 is 10.4, rounded up to 11, so with 8 already pushed 3 more follow.
    _expectedPushAmount =
        static_cast<int>(std::ceil(config->dropletSpreadAnimation.Evaluate(_timer) * config->dropletPower));
    while (_pushedAmount < _expectedPushAmount) {
        // Copying from the rim inwards reads each colour before it is overwritten; the outermost
        // one drops out.
        for (int k = kRings - 1; k > 0; --k) _colors[k] = _colors[k - 1];
        _colors[0] = _currentColor;
        ++_pushedAmount;
    }
    PassColors();
}

void CircleFluidsController::PassColors() {
    if (!surfaceRenderer) return;
    auto mat = surfaceRenderer->sharedMaterial(0);
    if (!mat) return;
    mat->SetColorArray("_ColorsArray", std::vector<glm::vec4>(_colors.begin(), _colors.end()));
    // The ring shader reads the same colours from a 256 x 1 texture (arrays of 256 do not fit
    // every GPU's uniforms); the texture belongs to the material.
    auto tex = std::dynamic_pointer_cast<engine::Texture2D>(mat->GetTexture("_ColorsTex"));
    // The cast gives null for a missing texture or one of another type, so the texture is created
    // once and then reused.
    if (!tex || tex->width() != kRings) {
        tex = std::make_shared<engine::Texture2D>(kRings, 1, engine::TextureOptions{.filter = engine::FilterMode::Point});
        mat->SetTexture("_ColorsTex", tex);
    }
    for (int k = 0; k < kRings; ++k) tex->SetPixel(k, 0, glm::u8vec4(glm::clamp(_colors[k], 0.0f, 1.0f) * 255.0f + 0.5f));
    tex->Apply();
}

// --- Finish button --------------------------------------------------------------------------

void PouringFinishedDelayedButton::Awake() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    mSub = CircleFluidsController::DropletsDroppedAmountChanged.Subscribe(
        [this](int current, int target) { OnDropletsDroppedAmountChanged(current, target); });
}

void PouringFinishedDelayedButton::OnDestroy() { mSub.Reset(); }

void PouringFinishedDelayedButton::OnDropletsDroppedAmountChanged(int current, int target) {
    mEnabled = current >= target;
    if (button) {
        button->SetEnabled(mEnabled);
        button->interactable = mEnabled;
    }
    // Only a count of zero resets the fade, so later droplets do not make the button blink.
    if (image && current == 0) image->color = {1.0f, 1.0f, 1.0f, 0.0f};
}

void PouringFinishedDelayedButton::Update() {
    if (!mEnabled || !image) return;
    // Each frame closes a share of the remaining gap, 5 % at 60 frames a second. The clamp stops a
    // frame longer than a third of a second from overshooting.
    float f = std::clamp(engine::Time::DeltaTime() * _fadeSpeed, 0.0f, 1.0f);
    image->color += (glm::vec4(1.0f) - image->color) * f;
}

// --- Bottle ---------------------------------------------------------------------------------

void PouringToolView::Awake() {
    mRestEuler = transform().localEulerAngles();
    mRestPosition = transform().localPosition();
    if (liquidRenderer) {
        // The bottle recolours its own copy, so other users of the shared material keep their
        // colour.
        if (auto m = liquidRenderer->sharedMaterial(0)) mLiquid = m->Clone();
        if (mLiquid) liquidRenderer->SetSharedMaterial(mLiquid);
    }
    mSubs += PouringController::RequestDroplet.Subscribe([this] {
        if (animator) animator->SetTrigger("Drip");
        else mDripTime = 0.0f;
    });
    mSubs += PouringController::PouringColorChanged.Subscribe([this](glm::vec4 c) {
        if (animator) animator->SetTrigger("ChangeColor");
        mPendingColor = c;
        // Another change within the wait restarts it and replaces the pending colour.
        mColorWait = _changeColorTime;
    });
}

void PouringToolView::OnDestroy() { mSubs.Clear(); }

void PouringToolView::Update() {
    float dt = engine::Time::DeltaTime();
    if (mColorWait >= 0.0f) {
        mColorWait -= dt;
        if (mColorWait < 0.0f && mLiquid) {
            mLiquid->SetColor("_Color", mPendingColor);
            if (drop)
                if (auto* r = drop->GetComponent<engine::MeshRenderer>()) r->material()->SetColor("_Color", mPendingColor);
        }
    }
    if (animator || mDripTime < 0.0f) return;
    // Tip, squeeze a drop, tip back: 0.6 s.
    mDripTime += dt;
    // Halfway, at 0.3 s, the sine peaks at 1: the bottle leans 18 degrees and sits 0.02 lower.
    float t = std::min(mDripTime / 0.6f, 1.0f);
    float tip = std::sin(t * 3.14159f);
    // The offsets are added to the pose saved in Awake, so repeated or restarted drips do not add
    // up.
    transform().SetLocalEulerAngles(mRestEuler + glm::vec3(0.0f, 0.0f, 18.0f * tip));
    transform().SetLocalPosition(mRestPosition + glm::vec3(0.0f, -0.02f * tip, 0.0f));
    if (drop) {
        drop->SetActive(t < 1.0f && t > 0.25f);
        // The drop falls from t = 0.25 to t = 0.8, and squaring makes it speed up: at half the
        // fall time it has covered a quarter of the 0.45.
        float fall = std::clamp((t - 0.25f) / 0.55f, 0.0f, 1.0f);
        drop->transform().SetLocalPosition({0.0f, -0.05f - 0.45f * fall * fall, 0.0f});
    }
    if (t >= 1.0f) mDripTime = -1.0f;
}

// --- Surface wave ---------------------------------------------------------------------------

void PouringSurfaceWaveView::Awake() {
    mStartEuler = transform().localEulerAngles();
    // The negative start is the delay: the curve's time zero comes half a second after the
    // droplet.
    mSub = PouringController::RequestDroplet.Subscribe([this] { mTimer = _waveDelay; });
}

// Starting at the curve's end keeps the surface from playing a wave before the first droplet.
void PouringSurfaceWaveView::OnEnable() { mTimer = waveAnimation.Length(); }

void PouringSurfaceWaveView::OnDestroy() { mSub.Reset(); }

void PouringSurfaceWaveView::Update() {
    mTimer += engine::Time::DeltaTime();
    // The frequency speeds up the curve: its last key at 1.3 is reached after about 0.87 s.
    float tilt = waveAnimation.Evaluate(mTimer * _waveFrequency) * _waveAmplitude;
    transform().SetLocalEulerAngles(mStartEuler + glm::vec3(tilt, 0.0f, 0.0f));
}
