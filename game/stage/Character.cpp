/*
 * Dresses a customer figure once as it wakes, then lets its animator and the hub drive it until it
 * is destroyed. Clip events arrive here and are passed to the handler on the parent object, which
 * owns the salon camera link and the confetti. Leaving takes two steps: an animator flag starts
 * the walk, and the clip's closing event destroys the figure. A hub announcement can start that
 * walk or, after a milestone change, remove the figure directly.
 */
#include "game/stage/Character.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stage/HubEnteredNotifier.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CameraManager.h"
#include "game/stage/CharacterHandler.h"

namespace {
// A uniform index into a list of `count` entries; -1 for an empty list.
int Pick(size_t count) { return count == 0 ? -1 : engine::Random::Range(0, static_cast<int>(count)); }

// Turns Pick's -1 for an empty list into nullptr, so callers need only a null check.
template <class T>
T* At(const std::vector<T*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

// ---- Garment ------------------------------------------------------------------------------------

void Garment::SetColor(glm::vec4 color) {
    // Created at the first live piece and reused by the rest: with three pieces, the first clones
    // and tints, and the other two receive the same pointer. Cloning leaves the source material
    // untinted for whatever else uses it.
    std::shared_ptr<engine::Material> shared;
    for (auto& piece : pieces) {
        engine::MeshRenderer* r = piece.Get();
        if (!r) continue;
        if (!shared) {
            auto source = r->sharedMaterial();
            shared = source ? source->Clone() : std::make_shared<engine::Material>();
            shared->SetColor("_Color", color);
        }
        // Every slot gets the shared material; a renderer with an empty list still has slot 0
        // filled, because the count is at least 1.
        for (size_t slot = 0; slot < std::max<size_t>(1, r->materials.size()); ++slot)
            r->SetSharedMaterial(shared, static_cast<int>(slot));
    }
}

// Reads the first live piece that has a material, which stands for all of them after SetColor.
glm::vec4 Garment::Color() const {
    for (auto& piece : pieces)
        if (engine::MeshRenderer* r = piece.Get())
            if (auto m = r->sharedMaterial()) return m->GetColor("_Color", glm::vec4(1.0f));
    return glm::vec4(1.0f);
}

// Pieces parented elsewhere in the figure don't inherit this object's active state, so it is
// passed on by hand. A piece on the garment's own object is skipped, as it is already being
// enabled.
void Garment::OnEnable() {
    for (auto& piece : pieces)
        if (engine::MeshRenderer* r = piece.Get())
            if (&r->gameObject() != &gameObject()) r->gameObject().SetActive(true);
}

void Garment::OnDisable() {
    for (auto& piece : pieces)
        if (engine::MeshRenderer* r = piece.Get())
            if (&r->gameObject() != &gameObject() && !r->gameObject().destroyRequested())
                r->gameObject().SetActive(false);
}

// ---- Character ----------------------------------------------------------------------------------

void Character::Awake() {
    hubState = gameObject().scene().FindObjectOfType<HubEnteredNotifier>(true);
    SetCharacter();
    if (hubState) mHubEnteredSub = hubState->OnHubEntered.Subscribe([this] { OnHubEntered(); });
    // Remembered so that OnHubEntered can tell whether the milestone has advanced since this
    // customer came.
    myMilestone = Progress::Instance().CurrentMilestone();

    if (engine::Animator* animator = AnimatorOf()) {
        // These names must match the events raised by the clips. The subscriptions capture `this`
        // and are held in mClipEvents until OnDestroy clears them.
        mClipEvents += animator->OnEvent("CharacterMovedIn", [this] { CharacterMovedIn(); });
        mClipEvents += animator->OnEvent("CharacterSitting", [this] { CharacterSitting(); });
        mClipEvents += animator->OnEvent("HappyConfetti", [this] { HappyConfetti(); });
        mClipEvents += animator->OnEvent("CharacterMovedOut", [this] { CharacterMovedOut(); });
    }
}

void Character::OnDestroy() {
    mHubEnteredSub.Reset();
    mClipEvents.Clear();
}

void Character::SetCharacter() {
    Progress& progress = Progress::Instance();
    // Resets all indices to -1, so any choice not made below stays readable as "none".
    mLook = Look{};

    mLook.top = Pick(topStyle.size());
    if (Garment* top = At(topStyle, mLook.top)) top->gameObject().SetActive(true);
    mLook.bottom = Pick(bottomStyle.size());
    if (Garment* bottom = At(bottomStyle, mLook.bottom)) bottom->gameObject().SetActive(true);
    mLook.hair = Pick(hairStyle.size());
    Garment* hair = At(hairStyle, mLook.hair);
    if (hair) hair->gameObject().SetActive(true);
    mLook.hairColor = Pick(hairColor.size());
    if (hair && mLook.hairColor >= 0) hair->SetColor(hairColor[static_cast<size_t>(mLook.hairColor)]);

    // Skin is not drawn at random: the index comes from progress. With six colours, 0 to 5 are
    // accepted; -1 or 6 leaves the template's material and is logged.
    const int skin = progress.skinColorForNextCharacter;
    if (skin >= 0 && skin < static_cast<int>(skinColor.size()) && skinnedMeshRenderer) {
        auto source = skinnedMeshRenderer->sharedMaterial();
        // One cloned material serves the body and its parts, so they match and the source material
        // keeps its own colour.
        auto body = source ? source->Clone() : std::make_shared<engine::Material>();
        body->SetColor("_Color", skinColor[static_cast<size_t>(skin)]);
        skinnedMeshRenderer->SetSharedMaterial(body);
        for (engine::MeshRenderer* part : bodyParts)
            if (part) part->SetSharedMaterial(body);
    } else {
        DebugLogger::Log("Character", "SetCharacter -> no skin colour for skinColorForNextCharacter = " +
                                          std::to_string(skin));
    }

    mLook.eyes = Pick(eyesMaterial.size());
    if (eyesMeshRenderer && mLook.eyes >= 0) eyesMeshRenderer->SetSharedMaterial(eyesMaterial[static_cast<size_t>(mLook.eyes)]);

    // VIP figures keep the garment colours of their template, and topColor and bottomColor stay
    // -1.
    if (!progress.IS_VIP_LEVEL()) {
        mLook.topColor = Pick(topsColor.size());
        mLook.bottomColor = Pick(bottomsColor.size());
        Garment* top = At(topStyle, mLook.top);
        Garment* bottom = At(bottomStyle, mLook.bottom);
        if (top && mLook.topColor >= 0) top->SetColor(topsColor[static_cast<size_t>(mLook.topColor)]);
        if (bottom && mLook.bottomColor >= 0) bottom->SetColor(bottomsColor[static_cast<size_t>(mLook.bottomColor)]);
    }
}

void Character::MoveCharaterOut() {
    DebugLogger::Log("Character", "MoveCharaterOut");
    // Only sets the flag; the figure remains until its clip raises CharacterMovedOut.
    if (engine::Animator* animator = AnimatorOf()) animator->SetBool(kWalkOut, true);
}

void Character::SkipCharacter() {
    DebugLogger::Log("Character", "SkipCharacter");
    if (engine::Animator* animator = AnimatorOf()) animator->SetBool(kSkipWalkOut, true);
}

void Character::CharacterMovedIn() {
    DebugLogger::Log("Character", "CharacterMovedIn");
    if (CharacterHandler* handler = Handler()) handler->PlayerEntered();
}

void Character::CharacterSitting() {
    DebugLogger::Log("Character", "CharacterSitting");
    if (CharacterHandler* handler = Handler())
        if (handler->cameraManager) handler->cameraManager->CharacterSittingCam();
}

void Character::HappyConfetti() {
    if (CharacterHandler* handler = Handler()) handler->HappyConfetti();
}

void Character::CharacterMovedOut() {
    DebugLogger::Log("Character", "CharacterMovedOut");
    engine::Destroy(&gameObject());
}

void Character::OnHubEntered() {
    // A figure made at milestone 4 is destroyed here once the current one is 5. If it is still 4,
    // the figure stays for one more second and then walks out.
    if (myMilestone < Progress::Instance().CurrentMilestone()) {
        DebugLogger::Log("Character", "OnHubEntered -> a new day began; the customer goes at once");
        engine::Destroy(&gameObject());
        return;
    }
    Invoke("Delay", 1.0f, [this] {
        MoveCharaterOut();
        if (CharacterHandler* handler = Handler())
            if (handler->cameraManager) handler->cameraManager->CharacterStandingCam();
    });
}

// Looked up through the parent on each call, so the figure must sit directly under the handler.
// Without one this is nullptr, and the callers skip their relay.
CharacterHandler* Character::Handler() const {
    engine::Transform* parent = gameObject().transform().parent();
    return parent ? parent->gameObject().GetComponent<CharacterHandler>() : nullptr;
}

engine::Animator* Character::AnimatorOf() const { return gameObject().GetComponent<engine::Animator>(); }
