/*
 * Knocks dirt pieces loose when they enter this object's trigger. A piece that still counts as
 * attached falls off, starts the dust if it is not already emitting and is reported to
 * sandingHandler. Vibration and sound are thinned out by a counter, so they come once per
 * kFeedbackEvery pieces.
 */
#include "game/phases/Particles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Particles.h"
#include "game/phases/DirtParticles.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/services/HapticsManager.h"

engine::ParticleSystem* Particles::dust() const {
    return particleObj ? particleObj->GetComponent<engine::ParticleSystem>() : nullptr;
}

void Particles::Awake() {
    if (!vibration) vibration = HapticsManager::Find();
}

void Particles::OnEnable() {
    if (particleObj) particleObj->SetActive(true);
    // The object is shown with its dust stopped; the first removed piece starts it.
    if (auto* ps = dust()) ps->Stop();
}

void Particles::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag != DirtParticles::kTag) return;
    auto* piece = other.gameObject().GetComponent<DirtParticles>();
    // A piece already removed may touch the trigger again and must not be counted twice.
    if (!piece || piece->IsRemoved) return;

    if (++vibration_cntr >= kFeedbackEvery) {
        vibration_cntr = 0;
        if (!vibration) vibration = HapticsManager::Find();
        if (vibration) vibration->TriggerMediumImpact();
        // The index starts at 1, so clip 0 is not played here, and a list of four clips or fewer
        // stays silent.
        if (Progress::Instance().SoundStatus() && AudioController::instance && audioClips.size() > 4)
            AudioController::instance->PlayAudio2(audioClips[static_cast<size_t>(engine::Random::Range(1, 5))]);
    }
    piece->FallOff();
    if (auto* ps = dust(); ps && !ps->isEmitting()) ps->Play();
    if (sandingHandler) sandingHandler->CountRemovedParticles();
}

void Particles::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().tag == DirtParticles::kTag) inContact = false;
}
