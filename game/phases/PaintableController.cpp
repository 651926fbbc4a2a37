/*
 * Runs free painting as a chain of events. The start button settles the ticket or video, activates
 * the controller and raises PaintingStartRequested; the controller then sets up its hitters and
 * decal and raises the texture, start and colour events that the nail, panel, bottle and layout
 * views wait for. The finish button moves it from painting to blurring, and
 * OnBluringFinishRequested closes the step. _isPainting and _bluring record the current stage and
 * decide whether the controller accepts a move to the next one.
 */
#include "game/phases/PaintableController.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/core/Core.h"
#include "engine/paint/Paint.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/progress/Progress.h"
#include "game/services/RewardedVideoOffers.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

// Each accessor owns a function-local static, built on first use, so a subscriber does not depend
// on the order in which global objects are constructed. Leaving out the last argument gives an
// event without a payload.
#define NS_STATIC_EVENT(Owner, Name, ...)                 \
    engine::Event<__VA_ARGS__>& Owner::Name() {           \
        static engine::Event<__VA_ARGS__> event;          \
        return event;                                     \
    }

NS_STATIC_EVENT(PaintableController, RequestPaintingTexture, int)
NS_STATIC_EVENT(PaintableController, RequestPaintingStart)
NS_STATIC_EVENT(PaintableController, RequestPaintingFinish)
NS_STATIC_EVENT(PaintableController, RequestColorChange, PaintableController::Color)
NS_STATIC_EVENT(PaintableController, ResetColor)
NS_STATIC_EVENT(PaintableController, RequestBluringStart)
NS_STATIC_EVENT(PaintableController, RequestBluringFinish)
NS_STATIC_EVENT(PaintableController, StepFinished)
NS_STATIC_EVENT(PaintableStartButtonView, PaintingStartRequested)
NS_STATIC_EVENT(PaintableFinishButtonView, PaintingFinishRequested)
NS_STATIC_EVENT(PaintableColorChangeButtonView, ColorSelected, PaintableController::Color)

engine::Event<const std::function<PaintableColorChangeButtonView&(engine::Transform*)>&, PaintableController::Color>&
PaintableController::RequestColorChangeButtonSpawn() {
    static engine::Event<const std::function<PaintableColorChangeButtonView&(engine::Transform*)>&, Color> event;
    return event;
}
#undef NS_STATIC_EVENT

// ---- Controller -----------------------------------------------------------------------------

void PaintableController::OnEnable() {
    _hitBetween = gameObject().GetComponent<engine::HitBetween>();
    _hitScreen = gameObject().GetComponent<engine::HitScreen>();
    _paintDecal = gameObject().GetComponent<engine::PaintDecal>();
    // Both hitters stay off until a request chooses one: the screen hitter for painting, the
    // between-points hitter for blurring.
    if (_hitBetween) _hitBetween->SetEnabled(false);
    if (_hitScreen) {
        _hitScreen->SetEnabled(false);
        _hitScreen->camera = engine::Camera::main();
    }
    mSubscriptions += PaintableStartButtonView::PaintingStartRequested().Subscribe([this] { OnPaintingStartRequested(); });
    mSubscriptions += PaintableFinishButtonView::PaintingFinishRequested().Subscribe([this] { OnPaintingFinishRequested(); });
    mSubscriptions += PaintableColorChangeButtonView::ColorSelected().Subscribe([this](Color c) { OnColorSelected(c); });
    // The extra subscriptions go into the same set, so OnDisable drops them together with the
    // three above.
    if (listenMore) listenMore(*this, mSubscriptions);
    if (iscalulatingColorStep) {
        SetActive(btn_finish, true);
        SetActive(colorCanvas, true);
        SetActive(Blurtool, true);
        SetActive(freePaintingTool, true);
    }
}

// A disabled controller hears no requests, so its object has to be active before a button raises
// one.
void PaintableController::OnDisable() { mSubscriptions.Clear(); }

void PaintableController::OnPaintingStartRequested() {
    // A second start while painting is ignored; otherwise the events below would go out again and
    // the nail view would clear the texture in mid-work.
    if (_isPainting) return;
    _isPainting = true;
    _bluring = false;
    if (_hitScreen) _hitScreen->SetEnabled(true);
    if (_hitBetween) _hitBetween->SetEnabled(false);
    if (_paintDecal && config) {
        _paintDecal->SetPremultiplied(glm::vec4(1.0f));
        _paintDecal->radius = config->paintRadius * config->worldScale;
        _paintDecal->hardness = config->paintHardness;
    }
    // The buttons are requested first and ResetColor follows, because ResetColor makes the layout
    // view refuse further buttons. Swapping the two would leave the row empty.
    if (!onlyBlur && config) {
        for (const Color& c : config->availableColors) RequestColorChangeButtonSpawn().Raise(config->colorButtonTemplate, c);
        ResetColor().Raise();
    }
    // The texture request must precede the start: PaintableNailView finds or adds its components
    // on the first and activates them on the second.
    if (config) RequestPaintingTexture().Raise(config->renderTextureSize);
    RequestPaintingStart().Raise();
    if (config && !config->availableColors.empty()) ChangeColor(config->availableColors.front());
    // A blur-only controller sleeps through the painting. _isPainting stays true meanwhile, and
    // OnOnlyBlurStartRequested relies on that once the main controller wakes it.
    if (onlyBlur) gameObject().SetActive(false);
}

void PaintableController::OnColorSelected(const Color& color) { ChangeColor(color); }

void PaintableController::ChangeColor(const Color& newColor) {
    // A null colour keeps the current one and raises nothing.
    if (!newColor) return;
    _currentColor = newColor;
    if (_paintDecal) _paintDecal->color = newColor->color;
    RequestColorChange().Raise(newColor);
}

// Shared by the main and the blur-only controllers. With the default config the decal radius goes
// from 0.04 to 0.2, five times as wide. Callers test _isPainting beforehand, since it is cleared
// here.
void PaintableController::SwitchToBlur() {
    _isPainting = false;
    _bluring = true;
    if (_hitScreen) _hitScreen->SetEnabled(false);
    if (_hitBetween) _hitBetween->SetEnabled(true);
    if (_paintDecal && config) {
        _paintDecal->SetBlur(1.0f, glm::vec4(1.0f));
        _paintDecal->radius = config->blurRadius * config->worldScale;
        _paintDecal->hardness = config->blurHardness;
    }
}

void PaintableController::OnPaintingFinishRequested() {
    if (!onlyBlur)
        for (engine::GameObject* tool : blurTools) {
            if (!tool) continue;
            // Activation comes before the direct call because OnEnable turns both hitters off; in
            // the other order it would undo what SwitchToBlur enables.
            tool->SetActive(true);
            if (auto* c = tool->GetComponent<PaintableController>()) c->OnOnlyBlurStartRequested();
        }
    // Also stops a tool that was just handed over above if the same finish request reaches it, as
    // SwitchToBlur has already cleared its flag.
    if (!_isPainting) return;
    SwitchToBlur();
    // A started blur tool raises this pair as well, so with one such tool listeners hear it twice.
    // Handlers must tolerate repeats, as Close and SetActive(false) do.
    RequestPaintingFinish().Raise();
    RequestBluringStart().Raise();
}

void PaintableController::OnOnlyBlurStartRequested() {
    if (!_isPainting) return;
    SwitchToBlur();
    RequestPaintingFinish().Raise();
    RequestBluringStart().Raise();
}

void PaintableController::OnRaycastPointsActivated(engine::Transform* start, engine::Transform* end) {
    if (_hitBetween) _hitBetween->SetPoints(start, end);
}

void PaintableController::OnBluringFinishRequested() {
    // Only a controller that is blurring can finish, so a repeated request does not report the
    // step twice.
    if (!_bluring) return;
    _bluring = false;
    if (_hitBetween) _hitBetween->SetEnabled(false);
    RequestBluringFinish().Raise();
    // Only the main controller hides the tools and reports the step; a blur-only one just ends its
    // own blurring.
    if (!onlyBlur) {
        for (engine::GameObject* tool : blurTools) SetActive(tool, false);
        StepFinished().Raise();
    }
    gameObject().SetActive(false);
}

// ---- Start button ---------------------------------------------------------------------------

namespace {
const RvPlacement kFreePainting{.awardType = "FreePainting", .awardName = "freePainting", .location = "openfreePainting",
                                .lastMissionIdOffset = 0};
// Differs from the placement above only in the first letter of awardType. This one goes with the
// impression, the other with the click and the completed watch.
const RvPlacement kFreePaintingImpression{.awardType = "freePainting", .awardName = "freePainting",
                                          .location = "openfreePainting", .lastMissionIdOffset = 0};
constexpr const char* kTicket = "FreePainting";
}  // namespace

void PaintableStartButtonView::OnPressed() {
    // VIP levels go straight to Begin and leave the tickets alone. Otherwise two tickets become
    // one and painting begins, while zero tickets lead to the video, whose callback decides.
    if (!Progress::Instance().IS_VIP_LEVEL()) {
        const int tickets = engine::PlayerPrefs::GetInt(kTicket);
        if (tickets <= 0) {
            RewardedVideoOffers::SendClicked(kFreePainting);
            // The answer may come after the button is gone, so the callback holds a handle instead
            // of a raw pointer and gives up when it yields null.
            VeskManager::Instance().ShowRewardingAd(kFreePainting.location, [h = engine::Handle<PaintableStartButtonView>(this)](bool reward) {
                PaintableStartButtonView* self = h.Get();
                if (!self) return;
                if (reward) {
                    RewardedVideoOffers::SendWatched(kFreePainting);
                    self->Begin();
                    return;
                }
                // Without a reward painting does not begin: the design choices come back, and the
                // button can be pressed only if another video is ready.
                if (self->_button) self->_button->interactable = VeskManager::Instance().IsRewardAdReady();
                RewardedVideoOffers::SendImpression(kFreePaintingImpression);
                SetActive(self->stencilPanel, true);
            });
            return;
        }
        engine::PlayerPrefs::SetInt(kTicket, tickets - 1);
    }
    Begin();
}

void PaintableStartButtonView::Begin() {
    SetActive(stencilPanel, false);
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (_playPhasesControl) _playPhasesControl->SendAnalyticsEvent("miniLevelStarted", "freePainting");
    p.SetSelectedLevelInPolishing(4);
    // The controller subscribes in OnEnable, so it is activated before the request is raised; the
    // other way round it would miss its own start.
    SetActive(paintableController, true);
    PaintingStartRequested().Raise();
}

void PaintableStartButtonView::OnDestroy() { SetActive(coins, false); }

// ---- Views ------------------------------------------------------------------------------------

void PaintableColorChangeButtonView::Init(const PaintableController::Color& color) {
    _assosiatedColor = color;
    if (bottleImage && color) bottleImage->sprite = color->sprite;
}

void PaintableColorChangeLayoutView::Awake() {
    mSubscriptions += PaintableController::RequestColorChangeButtonSpawn().Subscribe(
        [this](const std::function<PaintableColorChangeButtonView&(engine::Transform*)>& make, PaintableController::Color c) {
            // Three colours make three buttons at the first start; ResetColor then sets colorIns,
            // and later starts add none.
            if (colorIns || !make) return;
            make(&transform()).Init(c);
        });
    mSubscriptions += PaintableController::ResetColor().Subscribe([this] { colorIns = true; });
}

void PaintableColorChangeLayoutView::OnDestroy() { mSubscriptions.Clear(); }

void FadingPanelView::Open() {
    // Touch handling switches at once while the alpha follows in Update, so a panel that is fading
    // out no longer takes input.
    _isOpen = true;
    if (_canvasGroup) {
        _canvasGroup->interactable = true;
        _canvasGroup->blocksRaycasts = true;
    }
}

void FadingPanelView::Close() {
    _isOpen = false;
    if (_canvasGroup) {
        _canvasGroup->interactable = false;
        _canvasGroup->blocksRaycasts = false;
    }
}

void FadingPanelView::Update() {
    if (!_canvasGroup) return;
    // At speed 5 a full fade takes 0.2 s: a frame of 0.02 s changes alpha by 0.1, and the clamp
    // stops it at 0 or 1.
    const float step = _openSpeed * engine::Time::DeltaTime();
    _canvasGroup->alpha = std::clamp(_canvasGroup->alpha + (_isOpen ? step : -step), 0.0f, 1.0f);
}

void PaintablePanelView::Awake() {
    mSubscriptions += PaintableController::RequestPaintingStart().Subscribe([this] { Open(); });
    mSubscriptions += PaintableController::RequestPaintingFinish().Subscribe([this] { Close(); });
}

void PaintablePanelView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableBottleView::Awake() {
    mSubscriptions += PaintableController::RequestColorChange().Subscribe([this](PaintableController::Color c) {
        // Another change during the wait replaces the colour and restarts the delay, so only the
        // latest choice reaches the bottle.
        _currentColor = std::move(c);
        _delayTimer = kSwapDelay;
    });
}

void PaintableBottleView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableBottleView::Update() {
    // Negative means idle. A timer at 0.01 with a frame of 0.02 s drops to -0.01 and applies the
    // material below; the next frame returns here, so each change is applied once.
    if (_delayTimer < 0.0f) return;
    _delayTimer -= engine::Time::DeltaTime();
    if (_delayTimer >= 0.0f) return;
    if (_renderer && _currentColor && _currentColor->bottleMaterial) _renderer->SetSharedMaterial(_currentColor->bottleMaterial);
}

void PaintableNailView::Awake() {
    mSubscriptions += PaintableController::RequestPaintingTexture().Subscribe([this](int size) {
        if (engine::GameObject* target = nail ? nail() : nullptr) {
            _core = target->GetComponent<engine::Paintable>();
            _texture = target->GetComponent<engine::PaintableTexture>();
            if (!_core) {
                // The painted texture starts in the nail's own colour, and the material stops tinting it.
                auto* r = target->GetComponent<engine::MeshRenderer>();
                glm::vec4 base{1.0f};
                // The colour has to be read before the material is set to white, or the nail's own
                // colour would be lost as the texture's base.
                if (r && r->sharedMaterial()) base = r->sharedMaterial()->GetColor("_Color", glm::vec4(1.0f));
                if (r)
                    if (auto m = r->material()) m->SetColor("_Color", glm::vec4(1.0f));
                _core = &target->AddComponent<engine::Paintable>();
                _texture = &target->AddComponent<engine::PaintableTexture>();
                _texture->color = base;
                _texture->useMaterialTexture = false;
            }
        }
        // An activated texture keeps its size; a later start only clears it.
        if (_texture && !_texture->activated()) _texture->SetSize(size, size);
    });
    mSubscriptions += PaintableController::RequestPaintingStart().Subscribe([this] {
        if (_core) _core->Activate();
        if (_texture) _texture->Clear();
    });
}

void PaintableNailView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableStepController::Awake() {
    mSubscriptions += PaintableController::RequestPaintingStart().Subscribe([this] { SetActive(paintStep, true); });
    mSubscriptions += PaintableController::RequestPaintingFinish().Subscribe([this] { SetActive(paintStep, false); });
    mSubscriptions += PaintableController::RequestColorChange().Subscribe([this](PaintableController::Color) {
        // The swap: the bottle dips out of view and comes back while its material changes.
        if (!paintStep) return;
        if (engine::Transform* bottle = paintStep->transform().Find("Bottle")) {
            // Kept by value for the return move, which starts after this handler has ended. Down
            // and up take 0.25 s each.
            const glm::vec3 rest = bottle->localPosition();
            engine::Tween::LocalMove(*bottle, rest + glm::vec3(0.0f, -1.5f, 0.0f), 0.25f)
                .OnComplete([bottle, rest] { engine::Tween::LocalMove(*bottle, rest, 0.25f); });
        }
    });
}

void PaintableStepController::OnDestroy() { mSubscriptions.Clear(); }

void PaintableToolView::Awake() {
    mSubscriptions += engine::HitScreen::HitPainted.Subscribe([this](const engine::PaintHit& hit) { OnHit(hit.point); });
}

void PaintableToolView::OnDestroy() { mSubscriptions.Clear(); }

void PaintableToolView::OnHit(glm::vec3 point) {
    _targetPosition = point;
    // Each hit refills the 0.25 s, so a shorter gap between hits does not send the brush home.
    _returnTimer = _returnTime;
}

void PaintableToolView::Update() { Step(engine::Time::DeltaTime()); }

void PaintableToolView::Step(float dt) {
    _returnTimer -= dt;
    engine::Transform& t = transform();
    if (_returnTimer > 0.0f) {
        _tipBendAmount = std::min(0.5f, _tipBendAmount + _tipBendSpeed * dt);
        const glm::vec3 target = _targetPosition + glm::vec3(0.0f, _hoverAmount * hoverScale, 0.0f);
        // Covers a share of the remaining distance: 15 * 0.02 = 0.3 in a 0.02 s frame. In a 0.1 s
        // frame 1.5 is clamped to 1, so the brush lands on the target and not beyond it.
        t.SetPosition(t.position() + (target - t.position()) * std::clamp(_moveSpeed * dt, 0.0f, 1.0f));
    } else {
        _tipBendAmount = std::max(0.0f, _tipBendAmount - _tipBendSpeed * dt);
        // Rest is the local origin, so shrinking the local position brings the brush home under
        // its parent, wherever that stands.
        t.SetLocalPosition(t.localPosition() * (1.0f - std::clamp(_returnSpeed * dt, 0.0f, 1.0f)));
    }
    // The bend peaks at 0.5, so the weight runs from 0 to 50.
    if (tipRenderer) tipRenderer->SetBlendShapeWeight(0, _tipBendAmount * 100.0f);
}
