// The powder step of the powdering phase, on the step's 3D object: PowderStepHandler spawns the
// target outline, the powder blob and its stand-by copy for the chosen shape and powder, colours
// the tin, answers the cues of the step's animation (intro played, finger in the powder, finger
// back), gives the haptic and sound cues, shows the sparkles along the finished nail and drives
// the tool out. The phase state (PowderingState) drives it:
//
//   on enter:  step.SetActive(true)                 -> set-up (tool back, sticker, hint hidden)
//   choices:   SpawnPowderNail(powder, shape, glow)  -> outline + blob, "powderIn" plays
//   polling:   BlobProgress() / blob->CalculatePercantage(), blob->IS_READY_FOR_POWDER
//   done:      FinishShaping()                       -> CompleteNail, sparkles, gate closed, drive-out
//              then animator bool "sticketOut", then the phase ends
//   on exit:   RemoveUsedNail(); step.SetActive(false)
//
// The powder and nail-shape panel is another object; it is reached through `uiHandler`, a small
// set of callbacks, so that this step does not depend on the panel's code.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/Enums.h"

namespace engine {
class Animator;
struct AudioClip;
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine
class HapticsManager;
class ManipulateNailBlob;
class MoveTool;

// What the powder step asks of the powder and nail-shape panel and of the mixing palette.
struct PowderPanelCalls {
    std::function<void()> OpenNailPanel;
    std::function<void()> OpenPowderPanel;
    std::function<void()> ShowEndMessage;
    std::function<void(Powder)> SpawnPowderColor;   // a powder added to the mix
    std::function<void()> MixingPalette_Show;
    std::function<void()> MixingPalette_Hide;
};

class PowderStepHandler : public engine::Component {
public:
    static constexpr const char* kOutlinePath = "Prefab/NailShapesPrefabs/Outline/";
    static constexpr const char* kPowderPath = "Prefab/NailShapesPrefabs/Powder/";
    static constexpr const char* kPowderMaterialPath = "Prefab/PowderColor/";
    static constexpr const char* kGlowMaterialPath = "Prefab/PowderColor/GlowNail/";
    static constexpr const char* kStickerMaterialPath = "Prefab/Tools/StickerMats/";
    static constexpr float kDriveOutSpeed = 10.0f;   // units per second along the tool's -x
    static constexpr float kGlitterInterval = 0.2f;

    HapticsManager* vibration = nullptr;
    engine::Transform* nailParent = nullptr;
    engine::GameObject* mainPowder = nullptr;
    engine::GameObject* tempPowder = nullptr;
    engine::GameObject* nailOutline = nullptr;
    NailShape selectedNailShape = NailShape::Oval;
    engine::Transform* tempPowderHolder = nullptr;
    engine::Transform* marker = nullptr;
    engine::Transform* brush = nullptr;
    engine::Transform* toolRayCast = nullptr;
    engine::Transform* tool = nullptr;
    engine::Transform* tinPowder = nullptr;
    engine::Transform* tinSides = nullptr;
    glm::vec3 brush_startPos{0.0f}, tool_startPos{0.0f}, marker_startPos{0.0f};
    bool moveMachineOut = false;
    std::shared_ptr<engine::Material> nailMaterial;
    PowderPanelCalls _powderUiHandler;
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::GameObject* avoidTouchPanel = nullptr;
    engine::GameObject* tutorialLoop = nullptr;
    bool isPowderSelected = false;
    engine::GameObject* sticker = nullptr;
    std::array<engine::GameObject*, 6> glitter{};   // glitter1 .. glitter6
    float movement_periodCntr = 0.0f;
    float movement_period = 3.0f;
    engine::MeshRenderer* skinnedMeshRenderer = nullptr;

    // Raised when a blob has been spawned (with it), for views and autoplay.
    engine::Event<ManipulateNailBlob*> PowderNailSpawned;

    // Called by the panel when a powder (or a mix) is applied.
    void SpawnPowderNail(Powder powder, NailShape nailShape, bool glow);
    void SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape);
    // Forwarded to the mixing palette.
    void SpawnPowderColor(Powder powder);
    void MixingPalette_Show();
    void MixingPalette_Hide();
    // Cues of the step's animation.
    void ActivatePowderUi();
    void PowderDipped();
    void ActivateMainPowder();
    // Called by the phase state.
    void ShowGlitterEffect();
    void RemoveUsedNail();
    // The end of shaping, as the phase state runs it at completion: end message, the blob snapped
    // to its shape, marker hidden, sparkles, gate closed, tool driving out.
    void FinishShaping();

    // The shaping behaviour of the current blob, or nullptr.
    ManipulateNailBlob* blob() const;
    // The blob's progress (0 without a blob).
    float BlobProgress() const;
    // The step's animator (on the same object), or nullptr.
    engine::Animator* animator() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(std::shared_ptr<engine::Material> blobMaterial, std::shared_ptr<engine::Material> tinWalls,
               NailShape nailShape);
    engine::Routine SpawnGlitter();
    void PlayDipSound();
    engine::Subscriptions mCues;
};

// Tilts the shot it sits on a little as the brush moves (and with the stencil brush's progress).
class PowderingCamera : public engine::Component {
public:
    static constexpr float _maxPitch = 0.5f;
    static constexpr float _maxYaw = 1.0f;
    static constexpr float _lerpSpeed = 3.0f;

    // Where the shot aims for a brush place (u, v), each 0..1.
    void OnBrushMoved(glm::vec2 uv);
    // Where it aims for the stencil brush's progress p (0..1).
    void OnStencilProgress(float p);
    // Listens to the stencil brush's progress from now on (the scene hands it the painter's event).
    void FollowStencil(engine::Event<float>& progress);
    // The brush's place (listened to from creation) and the stencil brush's progress.
    engine::Subscriptions listeners;

    glm::vec3 startingRotation() const { return _startingRotation; }
    glm::quat targetRotation() const { return _targetRotation; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    glm::vec3 _startingRotation{0.0f};
    glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Transform* _transformCached = nullptr;
};

// The pulsing outline of the target nail shape.
class PowderingOutlineView : public engine::Component {
public:
    static constexpr float _animationSpeed = 2.0f;
    void Awake() override;
    void Update() override;
    float animationTimer() const { return _animationTimer; }

private:
    float _animationTimer = 0.0f;
    engine::MeshRenderer* _meshRenderer = nullptr;
};

// Day and night for glowing nails: the material's colour eases to a dark night colour (same hue
// and saturation, value 0.1) with the glow overlays shown, or back to its day colour. The day
// colour is the colour the object has when night falls (the hand and the backdrop take a new
// colour every level), and the colour is left alone once it has arrived.
class GlowNailLight : public engine::Component {
public:
    std::vector<engine::GameObject*> glowNail;
    float H = 0.0f, S = 0.0f, V = 0.0f;
    glm::vec4 night_col{0.0f}, day_col{1.0f}, target_col{1.0f};
    float speed = 0.1f;
    float time = 0.0f;
    engine::MeshRenderer* meshRenderer = nullptr;

    // Day: the day colour, overlays hidden.
    void OnLightOn();
    // Night: the night colour, overlays shown.
    void OnLightOff();
    bool isNight() const { return mNight; }

    void Start() override;
    void LateUpdate() override;

private:
    glm::vec4 CurrentColor() const;
    bool mNight = false;
    bool mSettled = true;  // the colour has reached its aim
};

// A glow overlay over a finished nail: shown in the dark, it takes the nail's own mesh and glow
// colour (the powder's light) each time it is shown.
class GlowOverlay : public engine::Component {
public:
    engine::MeshRenderer* nail = nullptr;  // the nail it lies over
    float alpha = 0.7f;                    // how strongly it shows
    void OnEnable() override;
};

// The five-finger view of the finished design: one child per nail shape with its five nails,
// the accessory anchors, and four sparkle rows (one per finger) shown along the nail in turn.
class AllFingersPosHandler : public engine::Component {
public:
    // The shape objects, in the order Oval, Stiletto, Coffin, Edge, Lipstick, MountainPeak, StilettoSquare.
    engine::GameObject* Oval = nullptr;
    engine::GameObject* Stiletto = nullptr;
    engine::GameObject* Coffin = nullptr;
    engine::GameObject* Edge = nullptr;
    engine::GameObject* Lipstick = nullptr;
    engine::GameObject* MountainPeak = nullptr;
    engine::GameObject* StilettoSquare = nullptr;
    std::array<engine::Transform*, 5> accessory{};  // accessory1 .. accessory5
    std::array<engine::Transform*, 4> glitter{};    // glitter1 .. glitter4; children are the sparkles in order

    // The shape object of a nail shape, or nullptr.
    engine::GameObject* ShapeObject(NailShape shape) const;
    // Shows only that shape's nails.
    void ShowShape(NailShape shape);

    void OnEnable() override;

private:
    engine::Routine Sparkle();
};

// Ties the shaping brush to the blobs: a blob's Spawned releases it, its Finished freezes it.
class BlobToolLink : public engine::Component {
public:
    MoveTool* moveTool = nullptr;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubs;
};
