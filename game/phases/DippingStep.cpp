/*
 * Takes one nail through the dipping step and holds the small view components around it. A cue
 * from the step's animation opens a panel or spawns the nail outright; spawning builds the
 * outline, the blob and its copy and sets "powderIn", and later cues mark the dip and switch the
 * blob on. FinishShaping ends the work and raises moveMachineOut, which lets Update drive the tool
 * away, and RemoveUsedNail clears the blob and its copy. The other components react to events or
 * run per frame: camera tilt, outline pulse, day and night colours, glow overlay, sparkles and the
 * link from blobs to the tool.
 */
#include "game/phases/DippingStep.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/InputManager.h"
#include "game/phases/MoveTool.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"

namespace {
// A missing material is logged and returned as null; the callers then leave the renderer's present
// material in place.
std::shared_ptr<engine::Material> LoadMaterial(const std::string& path) {
    auto m = engine::Resources::Load<engine::Material>(path);
    if (!m) DebugLogger::Log("PowderStepHandler", "LoadMaterial -> missing = " + path);
    return m;
}

engine::MeshRenderer* RendererOf(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

void CloseGate() {
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = false;
}
}  // namespace

// ---- PowderStepHandler -----------------------------------------------------------------------

void PowderStepHandler::Awake() {
    // OnEnable puts the three parts back to these local positions, so they have to be recorded
    // before anything moves them.
    if (tool) tool_startPos = tool->localPosition();
    if (brush) brush_startPos = brush->localPosition();
    if (marker) marker_startPos = marker->localPosition();
    movement_period = 3.0f;
    // What the scene has already assigned is kept; only empty fields are looked up here and below.
    if (!vibration) vibration = HapticsManager::Find();
    if (!audioClip) audioClip = SoundBank::Get(SoundBank::Dip);
    if (brush && !skinnedMeshRenderer) skinnedMeshRenderer = brush->gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    if (engine::Animator* a = animator()) {
        // The strings must match the event names in the animation, since these cues carry the step
        // forward.
        mCues += a->OnEvent("ActivatePowderUi", [this] { ActivatePowderUi(); });
        mCues += a->OnEvent("PowderDipped", [this] { PowderDipped(); });
        mCues += a->OnEvent("ActivateMainPowder", [this] { ActivateMainPowder(); });
    }
}

void PowderStepHandler::OnEnable() {
    for (auto* g : glitter)
        if (g) g->SetActive(false);
    if (tool) tool->SetLocalPosition(tool_startPos);
    if (brush) {
        brush->SetLocalPosition(brush_startPos);
        // The brush's mover keeps its own copy of the position: let it take the start again.
        if (auto* mover = brush->gameObject().GetComponent<MoveTool>(); mover && mover->isActiveAndEnabled()) {
            mover->SetEnabled(false);
            mover->SetEnabled(true);
        }
    }
    if (marker) marker->SetLocalPosition(marker_startPos);
    if (sticker) {
        const int id = Progress::Instance().SelectedSticker();
        // Stored sticker ids start at 1 and the enum at 0, so id 1 gives value 0. If no name comes
        // back, the sticker keeps its material.
        const std::string name(EnumName(static_cast<Sticker>(id - 1)));
        if (auto mat = name.empty() ? nullptr : LoadMaterial(kStickerMaterialPath + name))
            if (auto* r = sticker->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(mat->Clone());
    }
    if (tutorialLoop) tutorialLoop->SetActive(false);
    movement_periodCntr = 0.0f;
    // If the step was switched off during a drive-out, this flag is still up and Update would push
    // the tool away again on the next run.
    moveMachineOut = false;
    isPowderSelected = false;
}

void PowderStepHandler::OnDisable() {
    // The marker stands outside the step (it is sized in world units); it goes with the step.
    if (marker) marker->gameObject().SetActive(false);
}

engine::Animator* PowderStepHandler::animator() const { return gameObject().GetComponent<engine::Animator>(); }

ManipulateNailBlob* PowderStepHandler::blob() const {
    // A blob whose destruction has been requested counts as gone, even while the pointer is still
    // set.
    return mainPowder && !mainPowder->destroyRequested() ? mainPowder->GetComponent<ManipulateNailBlob>() : nullptr;
}

float PowderStepHandler::BlobProgress() const {
    ManipulateNailBlob* b = blob();
    return b ? b->CalculatePercantage() : 0.0f;
}

void PowderStepHandler::Spawn(std::shared_ptr<engine::Material> blobMaterial, std::shared_ptr<engine::Material> tinWalls,
                              NailShape nailShape) {
    const std::string shape(EnumName(nailShape));
    // A spawn while a previous nail is still around replaces it.
    if (nailOutline) engine::Destroy(nailOutline);
    if (mainPowder) engine::Destroy(mainPowder);
    if (tempPowder) engine::Destroy(tempPowder);
    nailOutline = mainPowder = tempPowder = nullptr;

    nailOutline = engine::Instantiate(kOutlinePath + shape, &transform());
    selectedNailShape = nailShape;
    mainPowder = engine::Instantiate(kPowderPath + shape, nailParent);
    nailMaterial = blobMaterial;
    // The tin gets the same material as the nail, so both show the chosen powder. A null material
    // leaves the previous look.
    if (auto* r = RendererOf(tinPowder); r && blobMaterial) r->SetSharedMaterial(blobMaterial);
    if (auto* r = RendererOf(tinSides); r && tinWalls) r->SetSharedMaterial(tinWalls);
    if (mainPowder) {
        if (auto* r = mainPowder->GetComponent<engine::MeshRenderer>(); r && blobMaterial) r->SetSharedMaterial(blobMaterial);
        if (auto* b = mainPowder->GetComponent<ManipulateNailBlob>()) {
            // The blob needs the step's marker, brush and ray point for shaping, and gets them
            // here because it is a fresh instance on each spawn.
            b->_marker = marker;
            b->_brush = brush;
            b->_toolRaycastPoint = toolRayCast;
        }
        // The blob stays hidden until the animation reaches its ActivateMainPowder cue.
        mainPowder->SetActive(false);
    }
    tempPowder = engine::Instantiate(kPowderPath + shape, tempPowderHolder);
    if (tempPowder) {
        // The copy is there for its looks only: without the shaping behaviour, mainPowder remains
        // the one blob that is worked on.
        if (auto* b = tempPowder->GetComponent<ManipulateNailBlob>()) engine::Destroy(b);
        if (auto* r = tempPowder->GetComponent<engine::MeshRenderer>(); r && blobMaterial) r->SetSharedMaterial(blobMaterial);
        tempPowder->transform().SetLocalPosition(glm::vec3(0.0f));
    }
    // Set once the objects exist, because the cues of the animation it starts act on mainPowder.
    if (engine::Animator* a = animator()) a->SetBool("powderIn", true);
    // Listeners receive null if the powder prefab has no ManipulateNailBlob.
    if (mainPowder) PowderNailSpawned.Raise(mainPowder->GetComponent<ManipulateNailBlob>());
}

void PowderStepHandler::SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) {
    const std::string name(EnumName(powder));
    // Glow changes only the nail and the powder in the tin; the tin's sides take the plain
    // material in both cases.
    auto blobMaterial = LoadMaterial((glow ? kGlowMaterialPath : kPowderMaterialPath) + name);
    std::shared_ptr<engine::Material> walls;
    if (auto plain = LoadMaterial(kPowderMaterialPath + name)) {
        // Without glow, the nail's material comes from this same path, so the floats go on a clone
        // and leave the nail's finish alone.
        walls = plain->Clone();
        walls->SetFloat("_Metallic", 0.01f);
        walls->SetFloat("_Glossiness", 0.519f);
    }
    Spawn(blobMaterial, walls, nailShape);
}

void PowderStepHandler::SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) {
    // A mix has no separate material for the tin's sides, so one material serves the nail, the
    // powder and the sides.
    Spawn(material, material, nailShape);
}

void PowderStepHandler::SpawnPowderColor(Powder powder) {
    if (_powderUiHandler.SpawnPowderColor) _powderUiHandler.SpawnPowderColor(powder);
}
void PowderStepHandler::MixingPalette_Show() {
    if (_powderUiHandler.MixingPalette_Show) _powderUiHandler.MixingPalette_Show();
}
void PowderStepHandler::MixingPalette_Hide() {
    if (_powderUiHandler.MixingPalette_Hide) _powderUiHandler.MixingPalette_Hide();
}

void PowderStepHandler::ActivatePowderUi() {
    if (vibration) vibration->TriggerMediumImpact();
    Progress& p = Progress::Instance();
    // Later rounds don't count as the first levels again: level 1 with multiplier 0 gives 1, with
    // multiplier 1 it gives 106.
    const int overall = p.CurrentLevel() + 105 * p.LevelMultiplier();
    if (overall == 1) {
        // The very first level shows no panel: the customer's request supplies both powder and
        // shape, and the nail is spawned at once.
        const CustomerRequestColorMixTest request = p.GetNextCustomerRequestColorMixTest();
        SpawnPowderNail(request.powder, request.nailShape, false);
        // AllFingersPosHandler reads the shape from Progress, so a shape that was not picked in a
        // panel has to be stored there too.
        p.SelectedNailShape = request.nailShape;
    } else if (overall == 2 && !p.IS_VIP_LEVEL()) {
        // The second level goes straight to the powders; a VIP level with the same number takes
        // the nail panel below.
        if (_powderUiHandler.OpenPowderPanel) _powderUiHandler.OpenPowderPanel();
    } else {
        if (_powderUiHandler.OpenNailPanel) _powderUiHandler.OpenNailPanel();
    }
}

void PowderStepHandler::PlayDipSound() {
    if (Progress::Instance().SoundStatus() && AudioController::instance) AudioController::instance->PlayAudio2(audioClip);
}

void PowderStepHandler::PowderDipped() {
    if (vibration) vibration->TriggerHeavyImpact();
    PlayDipSound();
    isPowderSelected = true;
}

void PowderStepHandler::ActivateMainPowder() {
    if (mainPowder) mainPowder->SetActive(true);
    if (marker) marker->gameObject().SetActive(true);
    // Raised after the object is active; FinishShaping lowers it again.
    if (ManipulateNailBlob* b = blob()) b->IS_READY_FOR_POWDER = true;
    if (vibration) vibration->TriggerHeavyImpact();
    PlayDipSound();
    if (avoidTouchPanel) avoidTouchPanel->SetActive(false);
    if (tutorialLoop) tutorialLoop->SetActive(true);
}

// A repeated call starts the row over instead of running two rows side by side.
void PowderStepHandler::ShowGlitterEffect() { RestartRoutine("SpawnGlitter", SpawnGlitter()); }

// The number of sparkles depends on the shape: four for Oval, five for Coffin, six for the others.
// At 0.2 s apart, the last one appears after 0.6, 0.8 or 1.0 s.
engine::Routine PowderStepHandler::SpawnGlitter() {
    if (glitter[0]) glitter[0]->SetActive(true);
    for (int i = 1; i < 4; ++i) {
        co_await engine::Wait(kGlitterInterval);
        if (glitter[static_cast<size_t>(i)]) glitter[static_cast<size_t>(i)]->SetActive(true);
    }
    if (selectedNailShape != NailShape::Oval) {
        co_await engine::Wait(kGlitterInterval);
        if (glitter[4]) glitter[4]->SetActive(true);
        if (selectedNailShape != NailShape::Coffin) {
            co_await engine::Wait(kGlitterInterval);
            if (glitter[5]) glitter[5]->SetActive(true);
        }
    }
}

void PowderStepHandler::FinishShaping() {
    if (_powderUiHandler.ShowEndMessage) _powderUiHandler.ShowEndMessage();
    if (ManipulateNailBlob* b = blob()) {
        // The blob stops being ready before it is completed, and both come before the tool starts
        // to leave.
        b->IS_READY_FOR_POWDER = false;
        b->CompleteNail();
        b->DisableMarker();
    }
    ShowGlitterEffect();
    CloseGate();
    // From here Update does the rest: it moves the tool and removes the outline.
    moveMachineOut = true;
}

void PowderStepHandler::RemoveUsedNail() {
    // tempPowder tells whether there is a nail to remove, so a second call does nothing.
    if (!tempPowder) return;
    // The blob is found by its place under nailParent, not through mainPowder, so no other child
    // may stand ahead of it.
    if (nailParent && nailParent->childCount() > 0) engine::Destroy(&nailParent->GetChild(0)->gameObject());
    engine::Destroy(tempPowder);
    tempPowder = nullptr;
    mainPowder = nullptr;
}

void PowderStepHandler::Update() {
    if (!moveMachineOut) return;
    if (skinnedMeshRenderer) skinnedMeshRenderer->SetBlendShapeWeight(0, 0.0f);
    const float dt = engine::Time::DeltaTime();
    movement_periodCntr += dt;
    // The step is scaled by frame time and by the tool's world scale. At scale 1 and 60 frames a
    // second that is about 0.17 units a frame, or some 30 units over the 3 s period.
    if (tool) tool->SetPosition(tool->position() - tool->right() * (kDriveOutSpeed * dt * tool->lossyScale().x));
    // Both values return to their resting state, so the next FinishShaping gets a full period.
    if (movement_periodCntr > movement_period) {
        movement_periodCntr = 0.0f;
        moveMachineOut = false;
    }
    // Happens on the first frame of the drive-out; the cleared pointer makes later frames skip it.
    if (nailOutline) {
        engine::Destroy(nailOutline);
        nailOutline = nullptr;
    }
}

// ---- PowderingCamera --------------------------------------------------------------------------

void PowderingCamera::Awake() {
    _transformCached = &transform();
    _startingRotation = _transformCached->localEulerAngles();
    // The target starts as the present rotation, so the shot holds still until a first event
    // arrives.
    _targetRotation = _transformCached->localRotation();
    listeners += MoveTool::NormalizedPositionChanged().Subscribe([this](glm::vec2 uv) { OnBrushMoved(uv); });
}

// Brush and stencil write the same target rotation, so whichever reported last decides the aim.
void PowderingCamera::FollowStencil(engine::Event<float>& progress) {
    listeners += progress.Subscribe([this](float p) { OnStencilProgress(p); });
}

// The handlers capture this component, and the events they listen to can outlive it.
void PowderingCamera::OnDestroy() { listeners.Clear(); }

namespace {
glm::quat EulerQuat(engine::Transform& t, glm::vec3 euler) {
    // The transform's own Euler convention, without disturbing it: set, read, restore.
    const glm::quat keep = t.localRotation();
    t.SetLocalEulerAngles(euler);
    const glm::quat q = t.localRotation();
    t.SetLocalRotation(keep);
    return q;
}
}  // namespace

void PowderingCamera::OnBrushMoved(glm::vec2 uv) {
    // Offsets are added to the starting rotation, never to the current one, so they can't build
    // up. The centre (0.5, 0.5) gives no tilt; (1, 1) gives +0.5 pitch and -1 yaw.
    _targetRotation = EulerQuat(*_transformCached, glm::vec3(_startingRotation.x + (2.0f * uv.y - 1.0f) * _maxPitch,
                                                             _startingRotation.y - (2.0f * uv.x - 1.0f) * _maxYaw,
                                                             _startingRotation.z));
}

void PowderingCamera::OnStencilProgress(float p) {
    // Progress 0 tilts the pitch by -1.5, 0.5 leaves it at the start and 1 gives +1.5; yaw stays
    // at its start.
    _targetRotation = EulerQuat(*_transformCached, glm::vec3(_startingRotation.x + 1.5f * (2.0f * p - 1.0f),
                                                             _startingRotation.y, _startingRotation.z));
}

void PowderingCamera::Update() {
    // Each frame covers a share of the remaining turn: 3 / 60 = 0.05 at 60 frames a second. The
    // clamp makes a frame longer than a third of a second land on the target instead of passing
    // it.
    const float t = std::clamp(_lerpSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    _transformCached->SetLocalRotation(glm::slerp(_transformCached->localRotation(), _targetRotation, t));
}

// ---- PowderingOutlineView -----------------------------------------------------------------------

void PowderingOutlineView::Awake() { _meshRenderer = gameObject().GetComponent<engine::MeshRenderer>(); }

void PowderingOutlineView::Update() {
    _animationTimer += _animationSpeed * engine::Time::DeltaTime();
    // The absolute value folds the sine's negative half up, so alpha runs from 0 to 1 and back
    // about every 1.57 s (pi divided by the speed of 2).
    if (_meshRenderer) _meshRenderer->material()->SetFloat("_Alpha", std::abs(std::sin(_animationTimer)));
}

// ---- GlowNailLight --------------------------------------------------------------------------------

namespace {
// Hue comes out as a fraction of the full circle, from 0 to 1, as HsvToRgb expects it.
glm::vec3 RgbToHsv(glm::vec3 c) {
    float mx = std::max(c.r, std::max(c.g, c.b)), mn = std::min(c.r, std::min(c.g, c.b));
    float d = mx - mn, h = 0.0f;
    // Greys have no hue and keep 0; the test also avoids dividing by a spread near zero.
    if (d > 1e-6f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps
        // to 0.917.
        if (h < 0) h += 1.0f;
    }
    return {h, mx > 0 ? d / mx : 0.0f, mx};
}
// Picks one of six sectors by hue, then lifts all channels by m. Hue 0.917 with saturation 1 and
// value 0.1 gives h = 5.5, c = 0.1, x = 0.05 and so (0.1, 0, 0.05). A hue of exactly 1 lands in
// the last sector and gives red, the same as 0.
glm::vec3 HsvToRgb(glm::vec3 hsv) {
    float h = hsv.x * 6.0f, s = hsv.y, v = hsv.z;
    float c = v * s, x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f)), m = v - c;
    glm::vec3 rgb;
    if (h < 1) rgb = {c, x, 0};
    else if (h < 2) rgb = {x, c, 0};
    else if (h < 3) rgb = {0, c, x};
    else if (h < 4) rgb = {0, x, c};
    else if (h < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    return rgb + glm::vec3(m);
}
}  // namespace

glm::vec4 GlowNailLight::CurrentColor() const {
    const auto m = meshRenderer ? meshRenderer->sharedMaterial() : nullptr;
    // Without a renderer or material the stored day colour stands in, so the callers keep the
    // value they had.
    return m ? m->GetColor("_Color", glm::vec4(1.0f)) : day_col;
}

void GlowNailLight::Start() {
    if (mNight) return;  // night fell before the first frame: keep it
    day_col = CurrentColor();
    // In daylight this only hides the overlays; mSettled stays true and LateUpdate leaves the
    // colour alone.
    OnLightOn();
}

void GlowNailLight::OnLightOn() {
    for (auto* g : glowNail)
        if (g) g->SetActive(false);
    if (!mNight) return;  // already day: the colour stays as the level set it
    mNight = false;
    target_col = day_col;
    speed = 0.1f;
    mSettled = false;
}

void GlowNailLight::OnLightOff() {
    // Only the change from day to night records the day colour. A repeated call at night would
    // otherwise store the dark colour as the one to return to.
    if (!mNight) {
        day_col = CurrentColor();
        const glm::vec3 hsv = RgbToHsv(glm::vec3(day_col));
        H = hsv.x, S = hsv.y, V = hsv.z;
        // Only brightness changes: a day colour of (1, 0.5, 0.5) becomes (0.1, 0.05, 0.05), with
        // alpha 1.
        night_col = glm::vec4(HsvToRgb({H, S, 0.1f}), 1.0f);
    }
    mNight = true;
    target_col = night_col;
    speed = 0.1f;
    mSettled = false;
    for (auto* g : glowNail)
        if (g) g->SetActive(true);
}

void GlowNailLight::LateUpdate() {
    if (!meshRenderer || mSettled) return;
    // With speed at 0.1, a frame at 60 a second covers about a sixth of the remaining way, and one
    // of 0.1 s or longer covers all of it.
    const float t = std::clamp(engine::Time::DeltaTime() / speed, 0.0f, 1.0f);
    auto mat = meshRenderer->material();
    const glm::vec4 now = glm::mix(mat->GetColor("_Color", day_col), target_col, t);
    // Easing by shares only creeps towards the target, so a colour within 0.001 is snapped to it.
    // After that nothing is written until the next switch, and other code may set the colour.
    const bool arrived = glm::length(now - target_col) < 1e-3f;
    mat->SetColor("_Color", arrived ? target_col : now);
    mSettled = arrived;
}

// ---- GlowOverlay ------------------------------------------------------------------------------

void GlowOverlay::OnEnable() {
    auto* self = gameObject().GetComponent<engine::MeshRenderer>();
    if (!self || !nail) return;
    self->mesh = nail->mesh;
    // The nail's own light: a glowing powder gives off its colours; any other nail glows softly white.
    glm::vec3 glow(1.0f);
    if (auto m = nail->sharedMaterial()) {
        const glm::vec3 emission(m->GetColor("_EmissionColor", glm::vec4(0.0f)));
        const float peak = std::max({emission.r, emission.g, emission.b});
        // Scales the strongest channel to 1, then blends in a quarter of white: emission (0.2,
        // 0.4, 0) becomes (0.5, 1, 0) and then (0.625, 1, 0.25). At a peak of 0.02 or less the
        // glow stays white, which also avoids dividing by zero.
        if (peak > 0.02f) glow = glm::mix(emission / peak, glm::vec3(1.0f), 0.25f);
    }
    self->material()->SetColor("_Color", glm::vec4(glow, 1.0f));
    self->material()->SetFloat("_Alpha", alpha);
}

// ---- AllFingersPosHandler ----------------------------------------------------------------------

engine::GameObject* AllFingersPosHandler::ShapeObject(NailShape shape) const {
    // There is no default case: a value outside the enum falls through to the nullptr below.
    switch (shape) {
        case NailShape::Oval: return Oval;
        case NailShape::Stiletto: return Stiletto;
        case NailShape::Coffin: return Coffin;
        case NailShape::Edge: return Edge;
        case NailShape::Lipstick: return Lipstick;
        case NailShape::Mountain_Peak: return MountainPeak;
        case NailShape::Stiletto_Square: return StilettoSquare;
    }
    return nullptr;
}

void AllFingersPosHandler::ShowShape(NailShape shape) {
    // Counts through the enum from 0, so NailShape must keep consecutive values without gaps. If
    // the wanted shape has no object, the others are still hidden.
    for (int i = 0; i < EnumCount<NailShape>(); ++i)
        if (engine::GameObject* go = ShapeObject(static_cast<NailShape>(i))) go->SetActive(static_cast<NailShape>(i) == shape);
}

void AllFingersPosHandler::OnEnable() {
    // The sparkles of an earlier showing are still on, so they are hidden before the row runs
    // again.
    for (auto* g : glitter)
        if (g)
            for (engine::Transform* c : g->children()) c->gameObject().SetActive(false);
    RestartRoutine("Sparkle", Sparkle());
}

engine::Routine AllFingersPosHandler::Sparkle() {
    // Lights the same step on all fingers at once; a row with fewer children sits that step out.
    auto show = [this](int child) {
        for (auto* g : glitter)
            if (g && child < g->childCount()) g->GetChild(child)->gameObject().SetActive(true);
    };
    // Counted from here, the first sparkle comes at 1.0 s, the fourth at 2.0 s, and the fifth and
    // sixth, where the shape has them, at 2.2 s and 2.4 s.
    co_await engine::Wait(1.0f);
    show(0);
    co_await engine::Wait(0.2f);
    show(1);
    co_await engine::Wait(0.2f);
    show(2);
    co_await engine::Wait(0.2f);
    show(2);
    co_await engine::Wait(0.2f);
    show(2);
    co_await engine::Wait(0.2f);
    show(3);
    // Read only now, so the shape selected at this moment decides how long the row gets.
    const NailShape shape = Progress::Instance().SelectedNailShape;
    if (shape != NailShape::Oval) {
        co_await engine::Wait(0.2f);
        show(4);
        if (shape != NailShape::Coffin) {
            co_await engine::Wait(0.2f);
            show(5);
        }
    }
}

// ---- BlobToolLink ------------------------------------------------------------------------------------

void BlobToolLink::Awake() {
    // The events belong to the blob class, not to one blob, so a single subscription covers each
    // nail spawned later.
    mSubs += ManipulateNailBlob::Spawned().Subscribe([this](ManipulateNailBlob*) {
        if (moveTool) moveTool->OnPowderingStarted();
    });
    mSubs += ManipulateNailBlob::Finished().Subscribe([this](ManipulateNailBlob*) {
        if (moveTool) moveTool->OnPowderingFinished();
    });
}

// Both handlers use this object's moveTool, so they must be gone before the object is.
void BlobToolLink::OnDestroy() { mSubs.Clear(); }
