/*
 * Runs the marble design from the click that opens it to the pattern on the nail. A step button or
 * Begin passes the ticket and ad gate, then raises RequestMarblePaintingStep; the controller swaps
 * the dish material and turns the request into StepFinished and StepStarted, which the windows,
 * the nail and the finger follow. When dipping starts, the nail view reports its base colour, and
 * this must reach the controller before DippingController asks for the bake. The baked texture
 * then travels back to the nail view through RequestTextureApply.
 */
#include "game/nailart/MarblePaintingController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/nailart/DippingController.h"
#include "game/progress/Enums.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kOpenMarbleKey = "openMarble";
constexpr int kMarbleLevelInPolishing = 3;

// Folds the level and its multiplier into one number: level 7 with a multiplier of 2 gives 7 + 105
// * 2 = 217.
int32_t OverallLevel() {
    Progress& p = Progress::Instance();
    return p.CurrentLevel() + 105 * p.LevelMultiplier();
}

// The parameters common to rvClicked and rvWatched; the caller adds the one that differs, adReady
// or amount.
AnalyticsParams GateParams() {
    AnalyticsParams params;
    params.Add("lastMissionID", static_cast<int64_t>(OverallLevel()))
        .Add("awardType", std::string("marblePaint"))
        .Add("awardName", std::string("marblePaint"))
        .Add("location", std::string(kOpenMarbleKey));
    return params;
}

// Steps 1.2 and 1.3 of a click: the mini-level and the request.
void GoOn(MarblePaintingSubState step, engine::GameObject* panel,
          const std::function<void(const std::string&, const std::string&)>& sendAnalyticsEvent) {
    Progress& p = Progress::Instance();
    // Only Pouring opens a new mini-level. Stirring and dipping go on within the same one, so
    // counting them too would advance it three times per design.
    if (step == MarblePaintingSubState::Pouring) {
        p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
        if (sendAnalyticsEvent) sendAnalyticsEvent("miniLevelStarted", "marblePaint");
        else DebugLogger::Log("StartMarblePaintingStepButtonView", "no phase control to send miniLevelStarted");
    }
    p.SetSelectedLevelInPolishing(kMarbleLevelInPolishing);
    // The panel is hidden before the request is raised, so listeners start the step with the
    // design choice already closed.
    if (panel) panel->SetActive(false);
    StartMarblePaintingStepButtonView::RequestMarblePaintingStep.Raise(step);
}
}  // namespace

// --- Step buttons ---------------------------------------------------------------------------

void StartMarblePaintingStepButtonView::Awake() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (button) mClick = button->onClick.Subscribe([this] { OnButtonClicked(); });
}

// The click handler captures this, so it must not stay subscribed once the component is gone.
void StartMarblePaintingStepButtonView::OnDestroy() { mClick.Reset(); }

void StartMarblePaintingStepButtonView::OnButtonClicked() {
    DebugLogger::Log("StartMarblePaintingStepButtonView", "OnButtonClicked", "stepToStart",
                     MarblePaintingSubStateName(stepToStart));
    StartStep(stepToStart, stencilPanel, sendAnalyticsEvent);
}

void StartMarblePaintingStepButtonView::StartStep(
    MarblePaintingSubState step, engine::GameObject* panel,
    const std::function<void(const std::string&, const std::string&)>& sendAnalyticsEvent) {
    Progress& p = Progress::Instance();
    // Only entry into the design is gated. Stiring and Dipping pass freely because the player has
    // already paid for or been given the pour, and on a VIP level every step is free.
    bool gated = !p.IS_VIP_LEVEL() && (step == MarblePaintingSubState::None || step == MarblePaintingSubState::Pouring);
    if (!gated) {
        GoOn(step, panel, sendAnalyticsEvent);
        return;
    }
    // A counter above 0 is a ticket; 0 (or a counter gone below it in a damaged file) is none.
    int tickets = engine::PlayerPrefs::GetInt(kOpenMarbleKey, 0);
    if (tickets > 0) {
        // The ticket is taken before the step begins. With a counter of 1 this click leaves 0, and
        // the next gated click goes to the ad.
        engine::PlayerPrefs::SetInt(kOpenMarbleKey, tickets - 1);
        p.SetMarblePaintProgress(1);
        GoOn(step, panel, sendAnalyticsEvent);
        return;
    }
    VeskManager& vesk = VeskManager::Instance();
    AnalyticsParams clicked = GateParams();
    clicked.Add("adReady", static_cast<int64_t>(vesk.IsRewardAdReady() ? 1 : 0));
    VeskAnalyticsManager::LogCustomEvent("rvClicked", clicked);
    // Everything is captured by value, since the callback may run after StartStep has returned.
    // The panel is a plain pointer, so its object has to live until the ad is over.
    vesk.ShowRewardingAd(kOpenMarbleKey, [step, panel, sendAnalyticsEvent](bool shouldReward) {
        if (!shouldReward) {
            DebugLogger::Log("StartMarblePaintingStepButtonView", "no reward; the panel stays open");
            return;
        }
        AnalyticsParams watched = GateParams();
        watched.Add("amount", static_cast<int64_t>(1));
        VeskAnalyticsManager::LogCustomEvent("rvWatched", watched);
        Progress::Instance().SetMarblePaintProgress(1);
        // The panel closes and the step begins only here, after the reward, by the same route as a
        // ticket or a free entry.
        GoOn(step, panel, sendAnalyticsEvent);
    });
}

// --- Controller -----------------------------------------------------------------------------

void MarblePaintingController::Begin(engine::GameObject* designPanel,
                                     std::function<void(const std::string&, const std::string&)> sendAnalyticsEvent) {
    StartMarblePaintingStepButtonView::StartStep(MarblePaintingSubState::Pouring, designPanel, sendAnalyticsEvent);
}

// Mixes each RGBA pixel between the nail's base colour and the dish by how far its alpha lies
// above a0, the alpha of clear water. With a0 = 0.25, an alpha of 0.25 or less gives pure base, 1
// gives the dish's pixel, and 0.625 gives t = 0.375 / 0.75 = 0.5, an even mix.
std::vector<uint8_t> MarblePaintingController::BakeNailPattern(const std::vector<uint8_t>& surface, glm::vec4 base,
                                                               float a0) {
    std::vector<uint8_t> out(surface.size());
    const float b[4] = {base.r * 255.0f, base.g * 255.0f, base.b * 255.0f, base.a * 255.0f};
    // With a0 at 1 there is no range left to tell polish from water, and 1 - a0 would be a
    // division by zero; the whole result is then the base colour.
    const bool clearIsOpaque = a0 >= 1.0f;
    const float invRange = clearIsOpaque ? 0.0f : 1.0f / (1.0f - a0);
    // The i + 3 bound keeps reads inside the buffer when its size is not a multiple of 4; leftover
    // bytes stay 0 in the output.
    for (size_t i = 0; i + 3 < surface.size(); i += 4) {
        float a = surface[i + 3] / 255.0f;
        float t = clearIsOpaque ? 0.0f : std::clamp((a - a0) * invRange, 0.0f, 1.0f);
        for (int c = 0; c < 4; ++c) {
            float v = b[c] + (surface[i + c] - b[c]) * t;
            // Adding 0.5 makes the cast round to nearest instead of down. Clamping comes first, so
            // the largest value is 255.5, which still fits as 255.
            out[i + c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
        }
    }
    return out;
}

void MarblePaintingController::Awake() {
    mSubs += StartMarblePaintingStepButtonView::RequestMarblePaintingStep.Subscribe(
        [this](MarblePaintingSubState s) { OnMarblePaintingStepRequested(s); });
    mSubs += MarblePaintableNailView::BaseNailColorDefined.Subscribe([this](glm::vec4 c) { OnBaseNailColorDefined(c); });
    mSubs += DippingController::ApplyRequested.Subscribe([this] { OnApplyRequested(); });
    mSubs += DippingController::DippingFinished.Subscribe([this] { OnDippingFinished(); });
}

void MarblePaintingController::OnDestroy() { mSubs.Clear(); }

void MarblePaintingController::OnMarblePaintingStepRequested(MarblePaintingSubState step) {
    DebugLogger::Log("MarblePaintingController", "OnMarblePaintingStepRequested", "step", MarblePaintingSubStateName(step));
    switch (step) {
        case MarblePaintingSubState::None: return;
        case MarblePaintingSubState::Pouring:
            if (liquid) liquid->SetActive(true);
            // The renderer gets a clone, so changes made to the dish's material during play do not
            // land on the config's own material, from which the next pour is cloned.
            if (surfaceRenderer && config && config->circleFluidsMaterial)
                surfaceRenderer->SetSharedMaterial(config->circleFluidsMaterial->Clone());
            StepStarted.Raise(MarblePaintingSubState::Pouring);
            return;
        case MarblePaintingSubState::Stiring:
            if (surfaceRenderer && config && config->stableFluidsMaterial)
                surfaceRenderer->SetSharedMaterial(config->stableFluidsMaterial->Clone());
            // The old step finishes before the new one starts, so the pouring window closes before
            // the stirring window opens. The simulation is asked to start last, once the dish
            // wears the surface material.
            StepFinished.Raise(MarblePaintingSubState::Pouring);
            StepStarted.Raise(MarblePaintingSubState::Stiring);
            RequestSimulationStart.Raise();
            return;
        case MarblePaintingSubState::Dipping:
            StepFinished.Raise(MarblePaintingSubState::Stiring);
            // The nail view answers this with BaseNailColorDefined, which fills the colour used by
            // the bake. Stopping the simulation leaves the surface in the config, so the bake can
            // still read it.
            StepStarted.Raise(MarblePaintingSubState::Dipping);
            RequestSimulationStop.Raise();
            return;
    }
}

void MarblePaintingController::OnApplyRequested() {
    if (!config || !config->waterSurfaceTexture) {
        DebugLogger::Log("MarblePaintingController", "OnApplyRequested: no water surface; nothing baked");
        return;
    }
    engine::FluidSurface& surface = *config->waterSurfaceTexture;
    int n = surface.size();
    // The nail texture is kept between bakes and remade only when its width no longer matches the
    // surface, because SetPixels is given n * n pixels.
    if (!config->nailTexture || config->nailTexture->width() != n)
        config->nailTexture = std::make_shared<engine::Texture2D>(n, n);
    std::vector<uint8_t> baked = BakeNailPattern(surface.Pixels(), _currentBaseNailColor, config->initialColor.a);
    config->nailTexture->SetPixels(baked.data());
    config->nailTexture->Apply();
    RequestTextureApply.Raise(config->nailTexture);
}

void MarblePaintingController::OnDippingFinished() {
    // The dipping step closes first, and only then is the whole design announced as finished.
    StepFinished.Raise(MarblePaintingSubState::Dipping);
    DebugLogger::Log("MarblePaintingController", "MarblePaintingStepFinished");
    MarblePaintingStepFinished.Raise();
}

// --- Windows --------------------------------------------------------------------------------

void MarblePaintingWindow::Awake() {
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s == assosiatedStep) Open();
    });
    mSubs += MarblePaintingController::StepFinished.Subscribe([this](MarblePaintingSubState s) {
        if (s == assosiatedStep) Close();
    });
}

void MarblePaintingWindow::OnDestroy() { mSubs.Clear(); }

void MarblePaintingWindow::Open() {
    _isOpen = true;
    if (!canvasGroup) return;
    // Opening restarts the fade from transparent, and Update raises it. Input is accepted at once,
    // before the window is fully visible.
    canvasGroup->alpha = 0.0f;
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
}

void MarblePaintingWindow::Close() {
    _isOpen = false;
    if (!canvasGroup) return;
    // Closing fades from full alpha, but input is cut immediately so a fading window cannot take
    // clicks.
    canvasGroup->alpha = 1.0f;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
}

void MarblePaintingWindow::Update() {
    if (!canvasGroup) return;
    // The fade speed is alpha per second: a speed of 4 would take 0.25 s. The clamp lets this run
    // every frame and rest at 0 or 1.
    float step = _fadeSpeed * engine::Time::DeltaTime();
    canvasGroup->alpha = std::clamp(canvasGroup->alpha + (_isOpen ? step : -step), 0.0f, 1.0f);
}

// --- Colour buttons -------------------------------------------------------------------------

void ChangeColorButtonView::Awake() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (button) mClick = button->onClick.Subscribe([this] { OnClicked(); });
}

void ChangeColorButtonView::OnDestroy() { mClick.Reset(); }

void ChangeColorButtonView::Initialize(const PouringColorConfig& config) {
    if (colorImage && config.uiSprite) colorImage->sprite = config.uiSprite;
    // The colour is taken even when there is no picture to show.
    _targetColor = config.paintColor;
}

// --- The nail -------------------------------------------------------------------------------

glm::vec4 MarblePaintableNailView::GradientPowderBaseColor(std::string_view powder) {
    // One flat colour stands in for each gradient powder, matched by exact name; a name not listed
    // gives white.
    if (powder == "Pink_Ombre") return {0.76f, 0.67f, 0.96f, 1.0f};
    if (powder == "Midnight_Blue") return {0.311f, 0.433f, 0.615f, 1.0f};
    if (powder == "Astral_Pink") return {0.47f, 0.25f, 0.5f, 1.0f};
    if (powder == "Green_Escape") return {0.43f, 0.79f, 0.4f, 1.0f};
    if (powder == "Beach_Vibe") return {0.57f, 0.67f, 0.92f, 1.0f};
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

void MarblePaintableNailView::Awake() {
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) { OnStepStarted(s); });
    mSubs += MarblePaintingController::RequestTextureApply.Subscribe(
        [this](std::shared_ptr<engine::Texture2D> t) { OnTextureApplyRequested(std::move(t)); });
}

void MarblePaintableNailView::OnDestroy() { mSubs.Clear(); }

void MarblePaintableNailView::OnStepStarted(MarblePaintingSubState s) {
    if (s != MarblePaintingSubState::Dipping || !nailRenderer) return;
    auto mat = nailRenderer->sharedMaterial(0);
    if (!mat) return;
    glm::vec4 base;
    // A detail map means the nail's look comes from a texture, so _Color alone would not describe
    // it and the selected powder's flat colour is used. Without one, _Color is the base, or white
    // if it is not set.
    if (mat->GetTexture("_DetailAlbedoMap")) base = GradientPowderBaseColor(ToString(Progress::Instance().SelectedPowder));
    else base = mat->GetColor("_Color", glm::vec4(1.0f));
    BaseNailColorDefined.Raise(base);
}

void MarblePaintableNailView::OnTextureApplyRequested(std::shared_ptr<engine::Texture2D> texture) {
    if (!nailRenderer) return;
    auto old = nailRenderer->sharedMaterial(0);
    // Working on a clone keeps the pattern off other objects that share the nail's old material.
    auto mat = old ? old->Clone() : std::make_shared<engine::Material>("Lit");
    mat->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1.0f});
    // The baked pattern already holds the nail's base colour where no polish lay: it goes over
    // plain grey, not over the powder's own colouring as well.
    mat->SetTexture("_MainTex", nullptr);
    mat->EnableKeyword("_DETAIL_MULX2");
    mat->SetTexture("_DetailAlbedoMap", std::move(texture));
    mat->SetTextureScale("_DetailAlbedoMap", kPatternScale);
    mat->SetTextureOffset("_DetailAlbedoMap", kPatternOffset);
    nailRenderer->SetSharedMaterial(mat);
}

// --- The finger -----------------------------------------------------------------------------

void MarblePaintingAnimationController::Awake() {
    mSubs += MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState s) {
        if (s == MarblePaintingSubState::Pouring) {
            if (fingerAnimator) fingerAnimator->SetTrigger("Await");
            mDipping = false;
            if (finger) {
                // Pouring also ends a scripted dip still under way and puts the finger back at its
                // waiting place.
                finger->SetLocalPosition(awaitPosition);
                // Out of the way while the player pours and stirs.
                if (!fingerAnimator) finger->gameObject().SetActive(false);
            }
        } else if (s == MarblePaintingSubState::Dipping) {
            if (fingerAnimator) fingerAnimator->SetTrigger("Dip");
            // The scripted movement in Update is only for a finger without an animator. The object
            // is switched on again in both cases, since pouring may have hidden it.
            mDipping = !fingerAnimator;
            if (finger) finger->gameObject().SetActive(true);
            mTouched = false;
            mTime = 0.0f;
        }
    });
}

void MarblePaintingAnimationController::OnDestroy() { mSubs.Clear(); }

// Update calls this at contact in the scripted dip; with an animator mDipping stays false, so
// Update never gets that far.
void MarblePaintingAnimationController::OnDipped() {
    ++mDips;
    if (haptics) haptics->TriggerHeavyImpact();
}

void MarblePaintingAnimationController::Update() {
    if (!mDipping || !finger) return;
    mTime += engine::Time::DeltaTime();
    // Down in 1.6..2.6 s, held until 3.2 s, back up by 4 s (the dent of the water follows the same times).
    float down = 0.0f;
    // With contactTime at 2.6, 2.1 s gives 0.5 / 1.0 = 0.5 on the way down, and 3.6 s gives 1 -
    // 0.4 / 0.8 = 0.5 on the way up. The division is reached only when contactTime is above 1.6.
    if (mTime < 1.6f) down = 0.0f;
    else if (mTime < contactTime) down = (mTime - 1.6f) / (contactTime - 1.6f);
    else if (mTime < 3.2f) down = 1.0f;
    else down = std::max(0.0f, 1.0f - (mTime - 3.2f) / 0.8f);
    // Smoothstep eases both ends of the travel: 0.25 becomes 0.0625 * 2.5 = 0.156, while 0, 0.5
    // and 1 stay as they are.
    down = down * down * (3.0f - 2.0f * down);
    finger->SetLocalPosition(awaitPosition + (dipPosition - awaitPosition) * down);
    // The flag limits contact to once per dip. Testing for at or past the time, before the end
    // check below, means a long frame that jumps over it still counts.
    if (!mTouched && mTime >= contactTime) {
        mTouched = true;
        OnDipped();
    }
    // The position was already written above with down at 0, so the finger rests at awaitPosition
    // when the movement ends.
    if (mTime >= 4.0f) mDipping = false;
}
