// The filing step: while the finger is held the file rasps back and forth and travels along the
// nail's edge, the edge wears away (the nail's blend shape for the position grows from 0 to just
// over 100, per fixed step), the bar fills, sparks fly and the phone buzzes. Positions go right
// side, left side, tip, as many as the nail has; the camera shots follow. When the last one is
// done the file goes, the shot changes back and FILING_DONE is set for the filing state. The
// state hands the filed nail on at exit (MoveToNextStep). Motions are in the room's units (the
// file's parent space; see FilingScene.h).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/services/RateLimitedVibration.h"

namespace engine {
class GameObject;
class Image;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine
class CameraManager;
class FilingNailData;
class HapticsManager;

class FilingSystem : public engine::Component {
public:
    static constexpr const char* kNailTemplatePath = "Prefab/NailShapesPrefabs/Filing/";
    static constexpr const char* kFileMaterialPath = "Prefab/Tools/FilerMats/";
    static constexpr float kRaspPeriod = 0.1f;   // seconds per rasp stroke
    static constexpr float kRaspSpeed = 30.0f;   // room units per second
    static constexpr float kStartDelay = 1.0f;   // no filing for this long after the start and after an advert

    engine::GameObject* filingTool = nullptr;        // the file's carrier
    engine::GameObject* filingTool_child = nullptr;  // the file itself
    engine::MeshRenderer* skinnedMeshRenderer = nullptr;
    engine::GameObject* particleEffect1 = nullptr;
    engine::GameObject* particleEffect2 = nullptr;
    engine::GameObject* particleEffect3 = nullptr;
    CameraManager* cameraManager = nullptr;
    engine::Transform* nailHolder = nullptr;
    engine::GameObject* tapAndHold = nullptr;
    bool FILING_DONE = false;
    engine::Image* progress_fill = nullptr;
    std::shared_ptr<engine::AudioClip> audioClip;
    HapticsManager* vibration = nullptr;
    // The powder step's nail material (the filed nail keeps the colour it was made with); empty
    // or answering nullptr: the template's own look.
    std::function<std::shared_ptr<engine::Material>()> powderNailMaterial;
    // The design step that takes the filed nail over at the end of the phase (its nail model and
    // parent); empty: the filed nail goes with the rest.
    std::function<void(engine::GameObject& filedNail)> stencilStepHandler;

    float blendWeight = 0.0f;
    bool enableFiling = false;
    int32_t filing_step = 0;
    bool filingDone = false;
    float filingSpeed = 1.0f;
    bool isFilerMoving = false;
    bool isVibrating = false;
    float movement_period = 0.0f;
    float movement_periodCntr = 0.0f;
    float movement_speed = 0.0f;
    bool movingUp = true;
    engine::Handle<engine::GameObject> nail;
    engine::Transform* startPos = nullptr;
    engine::Transform* endPos = nullptr;
    FilingNailData* filingNailData = nullptr;

    // The input manager's gated press, drag and release callbacks.
    void StartMove(glm::vec2 startPos);
    void Move(glm::vec2 currentPos);
    void EndMove(glm::vec2 endPos);
    // An advert started (true) or ended (false) covering the game.
    void OnMusicPaused(bool paused);

    // Sets up the position `filing_step` (or finishes filing when the nail has no more).
    void SetFilingData();
    // Empties the wear and the bar (between levels).
    void ResetData();
    // The last position is done.
    void FinishFiling();
    // Hands the filed nail over to the design step (the filing state calls this at exit).
    void MoveToNextStep();

    // The filed nail's current positions count (0 before set-up).
    int32_t totalPositions() const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::GameObject* Spark(int32_t step) const;
    void HideSparks();
    void PlaySound();
    void StopSound();
    void SetMarkerOut(bool out);

    RateLimitedVibration mVibrate{*this};
    engine::Subscriptions mInput;
    engine::Subscription mMusic;
};
