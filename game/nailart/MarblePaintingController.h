// The conductor of the marble design: the step buttons that move it on (with the video-or-ticket
// gate of the first step), the controller that switches the sub-steps and announces them, the
// sub-step windows, the pouring step's colour buttons, the nail that receives the pattern, the
// finger's dip and the bake of the dish picture onto the nail. Main thread only; listeners
// subscribe when their objects are created and unsubscribe when they go.
//
// Entry: MarblePaintingController::Begin() starts the design as the design panel's marble button
// does; MarblePaintingController::MarblePaintingStepFinished says it is over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/MarblePaintingConfig.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class MeshRenderer;
class Texture2D;
class Transform;
}  // namespace engine
class HapticsManager;

// A button that starts a sub-step of the marble design.
class StartMarblePaintingStepButtonView : public engine::Component {
public:
    // Asks the controller for a sub-step.
    static inline engine::Event<MarblePaintingSubState> RequestMarblePaintingStep;

    MarblePaintingSubState stepToStart = MarblePaintingSubState::None;
    engine::GameObject* stencilPanel = nullptr;  // the design panel, hidden when a step starts
    // The phase control's SendAnalyticsEvent(eventName, toolUsed) (wired by the scene).
    std::function<void(const std::string&, const std::string&)> sendAnalyticsEvent;
    engine::Button* button = nullptr;  // the button on this object (found when not set)

    void Awake() override;
    void OnDestroy() override;
    // The click: the gate for the first step, the mini-level count, then the request.
    void OnButtonClicked();

    // What the click does, for any caller (the design panel's marble button, Begin()).
    static void StartStep(MarblePaintingSubState stepToStart, engine::GameObject* stencilPanel,
                          const std::function<void(const std::string&, const std::string&)>& sendAnalyticsEvent);

private:
    engine::Subscription mClick;
};

class MarblePaintingController : public engine::Component {
public:
    static inline engine::Event<MarblePaintingSubState> StepStarted;
    static inline engine::Event<MarblePaintingSubState> StepFinished;
    // The marble design is finished; the phase control ends the polishing phase.
    static inline engine::Event<> MarblePaintingStepFinished;
    static inline engine::Event<> RequestSimulationStart;
    static inline engine::Event<> RequestSimulationStop;
    static inline engine::Event<std::shared_ptr<engine::Texture2D>> RequestTextureApply;

    MarblePaintingConfig* config = nullptr;
    engine::GameObject* liquid = nullptr;           // the dish's water, shown when pouring starts
    engine::MeshRenderer* surfaceRenderer = nullptr;  // the water surface
    glm::vec4 _currentBaseNailColor{1.0f};

    // Starts the marble design as the design panel's marble button does (gate, mini-level,
    // SelectedLevelInPolishing = 3, panel hidden, Pouring requested).
    static void Begin(engine::GameObject* designPanel = nullptr,
                      std::function<void(const std::string&, const std::string&)> sendAnalyticsEvent = {});

    // The bake: every pixel of `surface` (RGBA8) moves from `base` towards itself by
    // t = clamp01((a - a0) / (1 - a0)) (0 when a0 is 1), on all four channels.
    static std::vector<uint8_t> BakeNailPattern(const std::vector<uint8_t>& surface, glm::vec4 base, float a0);

    void Awake() override;
    void OnDestroy() override;

    // Handlers (public for the scene's wiring and tests).
    void OnMarblePaintingStepRequested(MarblePaintingSubState step);
    void OnBaseNailColorDefined(glm::vec4 color) { _currentBaseNailColor = color; }
    void OnApplyRequested();
    void OnDippingFinished();

private:
    engine::Subscriptions mSubs;
};

// A sub-step's window: opens on StepStarted of its step, closes on its StepFinished, fades 5/s.
class MarblePaintingWindow : public engine::Component {
public:
    static constexpr float _fadeSpeed = 5.0f;
    MarblePaintingSubState assosiatedStep = MarblePaintingSubState::None;
    engine::CanvasGroup* canvasGroup = nullptr;
    bool _isOpen = false;

    void Open();
    void Close();
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
};

// One polish colour button of the pouring step.
class ChangeColorButtonView : public engine::Component {
public:
    static inline engine::Event<glm::vec4> RequestColorChange;
    engine::Image* colorImage = nullptr;
    glm::vec4 _targetColor{1.0f};
    engine::Button* button = nullptr;

    void Initialize(const PouringColorConfig& config);
    void OnClicked() { RequestColorChange.Raise(_targetColor); }
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mClick;
};

// The customer's nail in the dipping scene: announces its base colour and takes the pattern.
class MarblePaintableNailView : public engine::Component {
public:
    static inline engine::Event<glm::vec4> BaseNailColorDefined;
    engine::MeshRenderer* nailRenderer = nullptr;

    // The base colour of a gradient powder by name (white for any other).
    static glm::vec4 GradientPowderBaseColor(std::string_view powderName);
    // The part of the dish a nail shows (texture scale and offset of the baked pattern): the
    // patch round the spot where the finger dips, as tall as the nail is long, so the swirls
    // come out at the size they had on the water rather than the whole dish shrunk onto it.
    static constexpr glm::vec2 kPatternScale{0.5f, 0.66f};
    static constexpr glm::vec2 kPatternOffset{0.25f, 0.25f};

    void Awake() override;
    void OnDestroy() override;
    void OnStepStarted(MarblePaintingSubState s);
    void OnTextureApplyRequested(std::shared_ptr<engine::Texture2D> texture);

private:
    engine::Subscriptions mSubs;
};

// The finger: "Await" when pouring starts, "Dip" when dipping starts; OnDipped at contact.
// With no animator wired, it moves `finger` itself along a dip that matches the dipping timing.
class MarblePaintingAnimationController : public engine::Component {
public:
    engine::Animator* fingerAnimator = nullptr;
    HapticsManager* haptics = nullptr;
    engine::Transform* finger = nullptr;  // moved when there is no animator
    glm::vec3 awaitPosition{0.0f}, dipPosition{0.0f};
    float contactTime = 2.6f;  // seconds into the dip when the finger touches the water

    void OnDipped();
    int dips() const { return mDips; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
    bool mDipping = false;
    bool mTouched = false;
    float mTime = 0.0f;
    int mDips = 0;
};
