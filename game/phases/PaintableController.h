// Free polish painting: the player picks a polish colour from a row of bottles and paints the nail
// with a fingertip brush; the finish button hands over to blurring, and when blurring ends the
// whole step reports itself finished. PaintableController switches the paint layer's screen
// hitter, between-points hitter and decal painter between painting and blurring and publishes the
// step's class-wide events; the small views around it react to those events.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class HitBetween;
class HitScreen;
class Image;
class Material;
class MeshRenderer;
class PaintDecal;
class Paintable;
class PaintableTexture;
class Sprite;
class Transform;
}
class PlayPhasesConductor;

// One polish colour: its value, the bottle picture on its button and the bottle's material.
struct PaintableColorConfig {
    glm::vec4 color{1.0f};
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<engine::Material> bottleMaterial;
};

class PaintableColorChangeButtonView;

// Tuning of the step and its colours.
struct PaintableConfig {
    std::function<PaintableColorChangeButtonView&(engine::Transform*)> colorButtonTemplate;
    std::vector<std::shared_ptr<PaintableColorConfig>> availableColors;  // the first is selected at start
    int renderTextureSize = 128;
    float paintRadius = 0.04f;
    float paintHardness = 3.0f;
    float blurRadius = 0.2f;
    float blurHardness = 1000000.0f;
    float worldScale = 1.0f;  // world units per unit of the radii above
};

class PaintableController : public engine::Component {
public:
    using Color = std::shared_ptr<PaintableColorConfig>;

    static engine::Event<int>& RequestPaintingTexture();
    static engine::Event<>& RequestPaintingStart();
    static engine::Event<>& RequestPaintingFinish();
    static engine::Event<Color>& RequestColorChange();
    static engine::Event<>& ResetColor();
    static engine::Event<>& RequestBluringStart();
    static engine::Event<>& RequestBluringFinish();
    static engine::Event<>& StepFinished();
    static engine::Event<const std::function<PaintableColorChangeButtonView&(engine::Transform*)>&, Color>&
    RequestColorChangeButtonSpawn();

    std::shared_ptr<PaintableConfig> config;
    bool onlyBlur = false;
    std::vector<engine::GameObject*> blurTools;  // each carries a blur-only controller
    bool iscalulatingColorStep = false;          // owns the colour panel and the tools
    engine::GameObject* colorCanvas = nullptr;
    engine::GameObject* freePaintingTool = nullptr;
    engine::GameObject* Blurtool = nullptr;
    engine::GameObject* btn_finish = nullptr;
    // More requests to follow while enabled (the blur views', wired by the scene).
    std::function<void(PaintableController&, engine::Subscriptions&)> listenMore;

    void OnPaintingStartRequested();
    void OnPaintingFinishRequested();
    void OnOnlyBlurStartRequested();
    void OnBluringFinishRequested();
    void OnColorSelected(const Color& color);
    void OnRaycastPointsActivated(engine::Transform* start, engine::Transform* end);
    void ChangeColor(const Color& newColor);

    bool painting() const { return _isPainting; }
    bool bluring() const { return _bluring; }
    const Color& currentColor() const { return _currentColor; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void SwitchToBlur();

    bool _bluring = false;
    bool _isPainting = false;
    Color _currentColor;
    engine::HitBetween* _hitBetween = nullptr;
    engine::HitScreen* _hitScreen = nullptr;
    engine::PaintDecal* _paintDecal = nullptr;
    engine::Subscriptions mSubscriptions;
};

// The free-painting button of the design panel: takes a ticket or plays a video (never on VIP
// levels), then starts the painting.
class PaintableStartButtonView : public engine::Component {
public:
    static engine::Event<>& PaintingStartRequested();

    PlayPhasesConductor* _playPhasesControl = nullptr;
    engine::GameObject* paintableController = nullptr;
    engine::GameObject* stencilPanel = nullptr;  // the design choices
    engine::GameObject* coins = nullptr;
    engine::Button* _button = nullptr;

    void OnPressed();
    void OnDestroy() override;

private:
    void Begin();
};

class PaintableFinishButtonView : public engine::Component {
public:
    static engine::Event<>& PaintingFinishRequested();
    void OnPressed() { PaintingFinishRequested().Raise(); }
};

class PaintableColorChangeButtonView : public engine::Component {
public:
    static engine::Event<PaintableController::Color>& ColorSelected();

    engine::Image* bottleImage = nullptr;
    PaintableController::Color _assosiatedColor;

    void Init(const PaintableController::Color& color);
    void OnPressed() { ColorSelected().Raise(_assosiatedColor); }
};

// The row the colour buttons are made in, once, at the first painting start.
class PaintableColorChangeLayoutView : public engine::Component {
public:
    bool colorIns = false;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// A panel that fades in (and takes touches) while its step runs, and out after.
class FadingPanelView : public engine::Component {
public:
    static constexpr float _openSpeed = 5.0f;

    engine::CanvasGroup* _canvasGroup = nullptr;
    bool _isOpen = false;

    void Open();
    void Close();
    void Update() override;
};

// The colour panel: open from the painting start to the painting finish.
class PaintablePanelView : public FadingPanelView {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// The bottle on the table: takes the new colour's material 0.5 s after a change.
class PaintableBottleView : public engine::Component {
public:
    static constexpr float kSwapDelay = 0.5f;

    engine::MeshRenderer* _renderer = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    PaintableController::Color _currentColor;
    float _delayTimer = -1.0f;
    engine::Subscriptions mSubscriptions;
};

// The paintable nail: sizes its texture and activates it when painting starts.
class PaintableNailView : public engine::Component {
public:
    engine::Paintable* _core = nullptr;
    engine::PaintableTexture* _texture = nullptr;
    // The nail to paint, asked when painting starts (the nail may change between levels); it
    // gets its paintable and texture then if it has none.
    std::function<engine::GameObject*()> nail;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// The painting step's objects: shown while painting; a colour change plays their little swap.
class PaintableStepController : public engine::Component {
public:
    engine::GameObject* paintStep = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};

// The fingertip brush: follows each paint hit, hovering a little above it and bending its tip,
// and returns to its rest when the painting pauses.
class PaintableToolView : public engine::Component {
public:
    static constexpr float _moveSpeed = 15.0f;
    static constexpr float _hoverAmount = 0.4f;
    static constexpr float _tipBendSpeed = 5.0f;
    static constexpr float _returnSpeed = 6.0f;
    static constexpr float _returnTime = 0.25f;

    engine::MeshRenderer* tipRenderer = nullptr;
    float hoverScale = 1.0f;  // world units per unit of the hover above

    void OnHit(glm::vec3 point);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Step(float dt);

    float tipBend() const { return _tipBendAmount; }

private:
    float _returnTimer = 0.0f;
    glm::vec3 _targetPosition{0.0f};
    float _tipBendAmount = 0.0f;
    engine::Subscriptions mSubscriptions;
};
