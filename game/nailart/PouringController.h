// The pouring step: the player picks a polish colour and taps above the colour bar; each droplet
// pushes rings of that colour out from the dish's centre (256 ring colours, index 0 at the
// centre). Also the bottle, its liquid, the wave of the surface and the finish button.
// Main thread only; all work is per frame or on events.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/MarblePaintingConfig.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Material;
class MeshRenderer;
}  // namespace engine
class HapticsManager;

class PouringController : public engine::Component {
public:
    static inline engine::Event<> RequestDroplet;
    static inline engine::Event<glm::vec4> PouringColorChanged;

    PouringConfig* config = nullptr;
    HapticsManager* haptics = nullptr;
    engine::GameObject* tool = nullptr;  // the bottle
    engine::GameObject* tutorialHand1 = nullptr;
    engine::GameObject* tutorialHand1_text = nullptr;
    engine::GameObject* tutorialHand2 = nullptr;

    bool allowed() const { return _allowed; }
    glm::vec4 currentColor() const { return _currentColor; }
    // Seconds until the scheduled automatic droplet (negative: none).
    float autoPourIn() const { return _autoPourTimer; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnColorChangeRequested(glm::vec4 color);

private:
    void ShowColorHint(float delay);
    engine::Subscriptions mSubs;
    bool _allowed = false;
    glm::vec4 _currentColor{1.0f};
    float _dropletTimer = 0.0f;
    float _autoPourTimer = -1.0f;
    int _hintCounter = 0;
};

class CircleFluidsController : public engine::Component {
public:
    static constexpr int kRings = 256;
    static inline engine::Event<int, int> DropletsDroppedAmountChanged;

    MarblePaintingConfig* marbleConfig = nullptr;
    PouringConfig* config = nullptr;
    engine::MeshRenderer* surfaceRenderer = nullptr;  // gets "_ColorsArray"

    const std::array<glm::vec4, kRings>& rings() const { return _colors; }
    int dropletsDropped() const { return _dropletsDroppedAmount; }
    bool spreading() const { return _timer <= 1.0f; }

    // The rings drawn as a picture of `resolution` a side (RGBA8, bottom row first): pixel (i, j)
    // shows ring s = min(x^2 + y^2, 1) * 256 with x, y in -1..1, blended towards the next ring.
    static std::vector<uint8_t> DrawRings(const std::array<glm::vec4, kRings>& rings, int resolution);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PassColors();
    engine::Subscriptions mSubs;
    std::array<glm::vec4, kRings> _colors{};
    glm::vec4 _currentColor{1.0f};
    int _dropletsDroppedAmount = 0;
    int _pushedAmount = 0;
    int _expectedPushAmount = 0;
    float _timer = 2.0f;
};

// The finish button of pouring: usable once enough droplets fell; fades in.
class PouringFinishedDelayedButton : public engine::Component {
public:
    static constexpr float _fadeSpeed = 3.0f;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnDropletsDroppedAmountChanged(int current, int target);

private:
    engine::Subscription mSub;
    bool mEnabled = false;
};

// The bottle: "Drip" on each droplet, "ChangeColor" on each colour change; its liquid takes the
// new colour 0.5 s after a change. With no animator it tips itself for each drip.
class PouringToolView : public engine::Component {
public:
    static constexpr float _changeColorTime = 0.5f;
    engine::Animator* animator = nullptr;
    engine::MeshRenderer* liquidRenderer = nullptr;
    engine::GameObject* drop = nullptr;  // a falling drop shown for each droplet

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
    std::shared_ptr<engine::Material> mLiquid;
    glm::vec4 mPendingColor{1.0f};
    float mColorWait = -1.0f;
    float mDripTime = -1.0f;
    glm::vec3 mRestEuler{0.0f};
    glm::vec3 mRestPosition{0.0f};
};

// The dish surface tilts a little with each droplet.
class PouringSurfaceWaveView : public engine::Component {
public:
    static constexpr float _waveDelay = -0.5f;
    static constexpr float _waveFrequency = 1.5f;
    static constexpr float _waveAmplitude = 1.0f;
    MarbleCurve waveAnimation{{{0.0f, 0.0f}, {0.15f, 2.5f}, {0.4f, -1.8f}, {0.7f, 1.0f}, {1.0f, -0.4f}, {1.3f, 0.0f}}};

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscription mSub;
    glm::vec3 mStartEuler{0.0f};
    float mTimer = 0.0f;
};
