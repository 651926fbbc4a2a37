/*
 * Files a nail down one position at a time while the finger is held. OnEnable makes the nail and
 * sets up position 0; the touch callbacks only raise or lower isFilerMoving, and FixedUpdate does
 * the work from that flag: wear, bar, travel along the edge and rasp. When blendWeight passes the
 * worn limit, FixedUpdate raises filing_step and calls SetFilingData, which places the file anew
 * or ends in FinishFiling. FILING_DONE then tells the filing state, which must call MoveToNextStep
 * while the nail still exists. Two gates hold the work back: enableFiling for the start delay,
 * filingDone for the change of position.
 */
#include "game/phases/FilingSystem.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/phases/FilingNailData.h"
#include "game/phases/FilingRules.h"
#include "game/phases/InputManager.h"
#include "game/progress/Enums.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/services/VeskManager.h"
#include "game/stage/CameraManager.h"
#include "game/base/Switches.h"

void FilingSystem::Awake() {
    // Held from Awake to OnDestroy, unlike the touch callbacks, which last from OnEnable to
    // OnDisable.
    mMusic = VeskManager::Instance().OnPauseGameMusic.Subscribe([this](bool paused) { OnMusicPaused(paused); });
}

void FilingSystem::OnDestroy() { mMusic.Reset(); }

void FilingSystem::Start() {
    movement_period = kRaspPeriod;
    movement_speed = kRaspSpeed;
    // A haptics manager set by the builder is kept; the lookup only fills a gap.
    if (!vibration) vibration = HapticsManager::Find();
    mVibrate.SetVibration(vibration);
}

void FilingSystem::OnEnable() {
    // 1. The gated touch callbacks.
    if (InputManager* input = InputManager::inst) {
        // The three subscriptions gather in mInput, and OnDisable clears them together, so
        // enabling the step again does not make one touch count twice.
        mInput += input->OnClickCallback.Subscribe([this](glm::vec2 p) { StartMove(p); });
        mInput += input->OnDragCallback.Subscribe([this](glm::vec2 p) { Move(p); });
        mInput += input->OnClickEndCallback.Subscribe([this](glm::vec2 p) { EndMove(p); });
    }
    Progress& progress = Progress::Instance();

    // 2. The filing nail of the chosen shape, in the colour it was made with.
    if (engine::GameObject* old = nail.Get()) engine::Destroy(old);
    nail = {};
    filingNailData = nullptr;
    skinnedMeshRenderer = nullptr;
    const std::string path = std::string(kNailTemplatePath) + std::string(ToString(progress.SelectedNailShape));
    if (engine::GameObject* made = engine::Instantiate(path, nailHolder)) {
        nail = engine::Handle<engine::GameObject>(made);
        filingNailData = made->GetComponent<FilingNailData>();
    }
    if (filingNailData) {
        skinnedMeshRenderer = filingNailData->skinnedMeshRenderer;
        filingSpeed = filingNailData->filingSpeed;
        // An empty function or a null answer leaves the material the template came with.
        if (skinnedMeshRenderer && powderNailMaterial)
            if (auto material = powderNailMaterial()) skinnedMeshRenderer->SetSharedMaterial(material);
    } else {
        DebugLogger::Log("FilingSystem", "OnEnable -> no filing nail", "path", path);
    }
    Invoke("PlayHaptics", kStartDelay, [this] {
        if (vibration) vibration->TriggerHeavyImpact();
    });

    // 3. The first position.
    enableFiling = false;
    // The step number must be back at 0 before SetFilingData, which picks the side, the end points
    // and the camera shot from it.
    blendWeight = 0.0f;
    filing_step = 0;
    SetFilingData();

    // 4. Filing is allowed a moment later.
    Invoke("ActivateFiling", kStartDelay, [this] { enableFiling = true; });

    // 5. The file and the hint shown, the bar empty.
    FILING_DONE = false;
    SetActive(filingTool, true);
    SetActive(tapAndHold, true);
    if (progress_fill) progress_fill->fillAmount = 0.0f;

    // 6. The equipped file's look, as this step's own copy.
    const auto filer = static_cast<Filing>(std::max(0, progress.SelectedFiler() - 1));
    const std::string materialPath = std::string(kFileMaterialPath) + std::string(ToString(filer));
    if (auto material = engine::Resources::Load<engine::Material>(materialPath)) {
        // The clone keeps later changes to this file's look out of the registered material, which
        // others load by the same path.
        if (filingTool_child)
            if (auto* r = filingTool_child->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(material->Clone());
    }

    // 7. Not held yet.
    isFilerMoving = false;
}

// The delayed calls are cancelled by name, so these strings must match those given to Invoke. A
// leftover ActivateFiling could otherwise open filing too early in the next run, before its own
// delay is over.
void FilingSystem::OnDisable() {
    mInput.Clear();
    CancelInvoke("ActivateFiling");
    CancelInvoke("PlayHaptics");
    CancelInvoke("ClearFilingDone");
    isFilerMoving = false;
    mVibrate.VibrateStop();
}

int32_t FilingSystem::totalPositions() const { return filingNailData ? filingNailData->total_filingPositions : 0; }

// Reads filing_step, so the caller sets or raises it first. Without nail data the end points
// become null, the file stays where it is and the travel in FixedUpdate is skipped.
void FilingSystem::SetFilingData() {
    const int32_t total = totalPositions();
    FilingNailData* d = filingNailData;
    switch (FilingRules::SetupFor(filing_step, total)) {
        case FilingRules::Setup::Right:
            startPos = d ? d->startPosR : nullptr;
            endPos = d ? d->endPosR : nullptr;
            if (cameraManager) cameraManager->FilingCamera1();
            break;
        case FilingRules::Setup::Left:
            startPos = d ? d->startPosL : nullptr;
            endPos = d ? d->endPosL : nullptr;
            if (cameraManager) cameraManager->FilingCamera2();
            break;
        // No camera call here: the tip is filed in whatever shot was on before.
        case FilingRules::Setup::Tip:
            startPos = d ? d->startPosU : nullptr;
            endPos = d ? d->endPosU : nullptr;
            break;
        case FilingRules::Setup::Finish:
            FinishFiling();
            // Returning here leaves filingDone as FixedUpdate set it, so after the last position
            // no further wear, travel or step change can run.
            return;
    }
    if (filingTool && startPos) {
        filingTool->transform().SetPosition(startPos->position());
        filingTool->transform().SetRotation(startPos->rotation());
    }
    // The rasp moves the child away from its carrier bit by bit; zeroing it stops that offset from
    // being carried into the next position.
    if (filingTool_child) filingTool_child->transform().SetLocalPosition(glm::vec3(0.0f));
    // Only the running value restarts. The finished position keeps its worn look, because the next
    // one writes to another blend shape index.
    blendWeight = 0.0f;
    HideSparks();
    Invoke("ClearFilingDone", 0.0f, [this] { filingDone = false; });
}

void FilingSystem::ResetData() {
    blendWeight = 0.0f;
    filing_step = 0;
    if (progress_fill) progress_fill->fillAmount = 0.0f;
}

// Raises FILING_DONE last, once the file is gone and the camera is on its way back.
// FillingState::MyUpdate polls the flag and lowers it again.
void FilingSystem::FinishFiling() {
    DebugLogger::Log("FilingSystem", "FinishFiling");
    StopSound();
    HideSparks();
    SetActive(filingTool, false);
    if (cameraManager) cameraManager->EndFiling();
    SetMarkerOut(true);
    FILING_DONE = true;
}

void FilingSystem::MoveToNextStep() {
    engine::GameObject* filed = nail.Get();
    // Nothing to hand over when no nail was made or it was already handed on, so a second call
    // does no harm.
    if (!filed) return;
    // The handler gets the mesh object, not the whole nail, and has to take what it needs during
    // the call, since the nail is destroyed right after. The marker is set back first, undoing
    // what FinishFiling did.
    if (stencilStepHandler && skinnedMeshRenderer) {
        engine::GameObject& mesh = skinnedMeshRenderer->gameObject();
        SetMarkerOut(false);
        stencilStepHandler(mesh);
    }
    engine::Destroy(filed);
    nail = {};
    filingNailData = nullptr;
    skinnedMeshRenderer = nullptr;
}

void FilingSystem::SetMarkerOut(bool out) {
    // Nails without a marker, an animator or this parameter are passed over silently.
    if (!filingNailData || !filingNailData->marker) return;
    if (auto* animator = filingNailData->marker->GetComponent<engine::Animator>(); animator && animator->HasParameter("markerOut"))
        animator->SetBool("markerOut", out);
}

engine::GameObject* FilingSystem::Spark(int32_t step) const {
    switch (step) {
        case 0: return particleEffect1;
        case 1: return particleEffect2;
        case 2: return particleEffect3;
        // After the last position filing_step is one past the end, up to 3, and FixedUpdate still
        // asks for its spark; null is the answer for that.
        default: return nullptr;
    }
}

void FilingSystem::HideSparks() {
    SetActive(particleEffect1, false);
    SetActive(particleEffect2, false);
    SetActive(particleEffect3, false);
}

void FilingSystem::PlaySound() {
    if (AudioController::instance && audioClip) AudioController::instance->PlayAudio(audioClip);
}

void FilingSystem::StopSound() {
    if (AudioController::instance && AudioController::instance->IsPlaying()) AudioController::instance->StopAudio();
}

// A press alone does not start the filing; that takes a drag callback. During the start delay the
// hint stays up, as the press has no effect yet.
void FilingSystem::StartMove(glm::vec2) {
    if (enableFiling) SetActive(tapAndHold, false);
    PlaySound();
}

void FilingSystem::Move(glm::vec2) {
    isFilerMoving = true;
    // Starts the clip again once it has run out, so the sound lasts as long as drag callbacks
    // arrive.
    if (AudioController::instance && !AudioController::instance->IsPlaying()) PlaySound();
}

void FilingSystem::EndMove(glm::vec2) {
    isFilerMoving = false;
    StopSound();
}

void FilingSystem::OnMusicPaused(bool paused) {
    if (paused) return;
    // Back from an advert: the finger is not trusted to be down, and filing waits a moment.
    isFilerMoving = false;
    enableFiling = false;
    Invoke("ActivateFiling", kStartDelay, [this] { enableFiling = true; });
}

void FilingSystem::Update() {
    // Looks at the raw pointer, so the hint also goes on a press that the input manager's gate
    // holds back.
    if (enableFiling && engine::Input::GetPointerDown()) SetActive(tapAndHold, false);
}

// One tick of filing. With the finger up, between positions or before the delay is over, it only
// puts out the current spark and stops the sound, leaving wear and place as they are, so a new
// hold carries on from there.
void FilingSystem::FixedUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (!isFilerMoving || filingDone || !enableFiling) {
        SetActive(Spark(filing_step), false);
        StopSound();
        return;
    }
    SetActive(Spark(filing_step), true);
    movement_periodCntr += dt;

    // Tested before the wear is added: the tick that passes the limit still shows its weight on
    // the nail and the bar, and the next tick changes position. filingDone goes up before
    // SetFilingData, which arranges for it to be lowered.
    if (blendWeight > FilingRules::kWorn) {
        filingDone = true;
        ++filing_step;
        SetFilingData();
        return;
    }

    blendWeight = FilingRules::Wear(blendWeight);
    if (progress_fill) progress_fill->fillAmount = std::clamp(FilingRules::BarFill(blendWeight, filing_step, totalPositions()), 0.0f, 1.0f);
    // The step number doubles as the blend shape index, so the mesh's shapes have to stand in the
    // order the positions are filed.
    if (skinnedMeshRenderer) skinnedMeshRenderer->SetBlendShapeWeight(filing_step, blendWeight);

    // Travel along the edge, in the carrier's parent space (the room's units).
    if (filingTool && endPos) {
        engine::Transform& carrier = filingTool->transform();
        engine::Transform* room = carrier.parent();
        const glm::vec3 here = carrier.localPosition();
        // The end point hangs under the nail, which may have another scale, so it is brought into
        // the carrier's parent space before measuring.
        const glm::vec3 target = room ? room->InverseTransformPoint(endPos->position()) : endPos->position();
        const glm::vec3 to = target - here;
        const float distance = glm::length(to);
        if (distance > 0.001f) {
            // filingSpeed divides, so a larger value makes the file slower: 30 / 10 * 0.02 s is
            // 0.06 units a tick. The min stops the file on the end point instead of beyond it, and
            // the 1e-3 floor avoids a division by zero.
            const float stepLength = std::min(distance, movement_speed / std::max(filingSpeed, 1e-3f) * dt);
            carrier.SetLocalPosition(here + to / distance * stepLength);
        }
    }

    // A light buzz about every 0.075 s while filing.
    mVibrate.OnMoved();
    isVibrating = mVibrate.isVibrating();

    // The rasp along the file's own forward axis.
    if (filingTool_child) {
        engine::Transform& file = filingTool_child->transform();
        // The local rotation turns the forward axis into the carrier's space, the one
        // localPosition is measured in. At 30 units a second and 0.1 s a stroke, the file swings
        // about 3 units before it turns.
        const glm::vec3 forward = file.localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        file.SetLocalPosition(file.localPosition() + forward * movement_speed * dt * (movingUp ? 1.0f : -1.0f));
    }
    if (movement_periodCntr > movement_period) {
        movement_periodCntr = 0.0f;
        movingUp = !movingUp;
    }
}
