/*
 * Runs one round of sanding from setup to the machine's exit. Enabling the object rebuilds the
 * round: it swaps the cover, resets the counters and returns the tool to the place Awake stored,
 * so Awake has to come first. Each piece knocked off then arrives through CountRemovedParticles,
 * which alone moves the bar and raises SANDING_DONE. The drive out is separate: Update performs it
 * while moveMachineOut is set and clears that flag itself when the time is up.
 */
#include "game/phases/SandingHandler.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/ui/Image.h"
#include "game/phases/DirtParticles.h"
#include "game/phases/Particles.h"
#include "game/progress/Enums.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"

void SandingHandler::Awake() {
    movement_period = kDriveOutPeriod;
    // Kept in world space, matching the SetPosition call in OnEnable that restores it.
    if (tool) startPos = tool->position();
}

void SandingHandler::OnEnable() {
    Progress& p = Progress::Instance();
    // 1. The equipped machine's look, as this step's own copy.
    const auto machine = static_cast<Machine>(std::max(0, p.SelectedMachine() - 1));
    // The saved machine number is one-based: 1 gives the first Machine value, and 0 is held there
    // too.
    std::string path = std::string(kMachineMaterialPath) + std::string(ToString(machine));
    if (auto material = engine::Resources::Load<engine::Material>(path)) {
        if (machinePart1) machinePart1->SetSharedMaterial(material->Clone());
        if (machinePart2) machinePart2->SetSharedMaterial(material->Clone());
    } else {
        DebugLogger::Log("SandingHandler", "OnEnable -> no machine material", "path", path);
    }

    // 2. A worn cover over the clean nail.
    RemoveUsedNail();
    if (!sandNails.empty() && nailParent) {
        const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sandNails.size())));
        engine::GameObject& cover = sandNails[pick](nailParent);
        for (engine::Transform* piece : cover.transform().children()) {
            auto* dirt = piece->gameObject().GetComponent<DirtParticles>();
            // BuildCover makes its pieces without this component, and RemainingPieces skips any
            // piece that lacks it.
            if (!dirt) dirt = &piece->gameObject().AddComponent<DirtParticles>();
            dirt->unitScale = pieceUnitScale;
        }
        sandNail = engine::Handle<engine::GameObject>(&cover);
        // 3. The count starts at one, so k pieces off show (k + 1) / total.
        totalSandParticles = cover.transform().childCount();
    } else {
        // With a total of zero, fill() stays at 0, so counting can never finish the step.
        totalSandParticles = 0;
    }
    if (normalNail) normalNail->SetActive(true);
    // Because of this head start the step ends before the last piece is off: with 20 pieces, 18
    // removed give 19/20 = 0.95, and the 19th gives 20/20, which passes kDoneFill.
    currentSandParticles = 1;
    if (progressBar) progressBar->fillAmount = 0.0f;

    // 4. The machine back at rest, the hint shown.
    moveMachineOut = false;
    if (tool) tool->SetPosition(startPos);
    DelayTutorialLoop();
    SANDING_DONE = false;
    movement_periodCntr = 0.0f;

    // 5. The machine runs while the step does, when sound is on.
    if (p.SoundStatus() && audio_sandMachine) audio_sandMachine->Play();
}

void SandingHandler::OnDisable() {
    if (audio_sandMachine) audio_sandMachine->Stop();
}

void SandingHandler::Update() {
    if (moveMachineOut && tool) {
        movement_periodCntr += engine::Time::DeltaTime();
        // Along its own -x, in the room's units (the parent's scale).
        const glm::vec3 back = tool->localRotation() * glm::vec3(-1.0f, 0.0f, 0.0f);
        // The local rotation turns the axis into the parent's space, the same space as the local
        // position. At 10 units a second for 3 seconds the machine travels about 30 room units.
        tool->SetLocalPosition(tool->localPosition() + back * kDriveOutSpeed * engine::Time::DeltaTime());
        if (movement_periodCntr > movement_period) {
            movement_periodCntr = 0.0f;
            moveMachineOut = false;
        }
    }
    if (tool) pos = tool->position();
}

float SandingHandler::fill() const {
    if (totalSandParticles <= 0) return 0.0f;
    // Removing every piece would give (total + 1) / total, hence the upper clamp.
    return std::clamp(static_cast<float>(currentSandParticles) / static_cast<float>(totalSandParticles), 0.0f, 1.0f);
}

void SandingHandler::CountRemovedParticles() {
    // Pieces that come off after the end must not move the bar or repeat the ending.
    if (SANDING_DONE) return;
    ++currentSandParticles;
    const float amount = fill();
    if (progressBar) progressBar->fillAmount = amount;
    if (amount > kDoneFill) {
        DebugLogger::Log("SandingHandler", "CountRemovedParticles -> sanding done", "pieces", currentSandParticles);
        SANDING_DONE = true;
        if (audio_sandMachine) audio_sandMachine->Stop();
        if (particles)
            if (auto* dust = particles->dust()) dust->Stop();
    }
}

void SandingHandler::FadeoutTutorialLoop() {
    if (!tutorialLoop) return;
    // Without an animator that knows "fadeOut", the hint is hidden at once instead.
    if (auto* animator = tutorialLoop->GetComponent<engine::Animator>(); animator && animator->HasParameter("fadeOut"))
        animator->SetBool("fadeOut", true);
    else
        tutorialLoop->SetActive(false);
}

void SandingHandler::DelayTutorialLoop() {
    if (!tutorialLoop) return;
    // Shown from the start of its loop (a fresh animator starts over).
    tutorialLoop->SetActive(false);
    tutorialLoop->SetActive(true);
}

void SandingHandler::RemoveUsedNail() {
    if (engine::GameObject* cover = sandNail.Get()) {
        // Out of sight and out of contact at once; the object goes at the end of the frame.
        cover->SetActive(false);
        engine::Destroy(cover);
    }
    // Clearing the handle also makes a repeated call harmless.
    sandNail = {};
}

void SandingHandler::DisableParticleEffect() {
    if (particleEffect) particleEffect->SetActive(false);
}

std::vector<engine::GameObject*> SandingHandler::RemainingPieces() const {
    std::vector<engine::GameObject*> out;
    engine::GameObject* cover = sandNail.Get();
    // A hidden cover counts as having no pieces left.
    if (!cover || !cover->activeInHierarchy()) return out;
    for (engine::Transform* piece : cover->transform().children())
        if (auto* dirt = piece->gameObject().GetComponent<DirtParticles>(); dirt && !dirt->IsRemoved)
            out.push_back(&piece->gameObject());
    return out;
}
