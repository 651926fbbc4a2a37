/*
 * Moves one accessory from its start position to its spot on the nail. OnEnable resets the state
 * and picks the spot, the pointer handlers drag the object, and a trigger contact hands control to
 * LateUpdate, which slides it in and schedules the report. Two flags order these phases:
 * mIsTargetFound ends dragging and starts the slide, and mIsPlaced ends the slide.
 */
#include "game/nailart/Accessory.h"

#include <algorithm>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/services/HapticsManager.h"
#include "game/base/Switches.h"

namespace nailart {

// A name that does not start with a number gives 0, which OnEnable rejects.
int Accessory::Number() const { return std::atoi(gameObject().name.c_str()); }

void Accessory::OnEnable() {
    transform().SetLocalPosition(startPos);
    mIsTargetFound = false;
    mIsPlaced = false;
    // Drops a report still pending from an earlier placement, which would otherwise fire into the
    // new round.
    CancelInvoke("Report");
    // Without a handler the shape is -1, and the check below leaves before it can be used as an
    // index.
    const int shape = stencilStepHandler ? stencilStepHandler->NailShapeIndex() : -1;
    if (shape < 0 || static_cast<size_t>(shape) >= nailAccessoryTarget.size()) return;
    for (engine::GameObject* group : nailAccessoryTarget) SetActive(group, false);
    engine::GameObject* group = nailAccessoryTarget[static_cast<size_t>(shape)];
    if (!group) return;
    group->SetActive(true);
    engine::Transform* folder = group->transform().Find(Progress::Instance().IS_VIP_LEVEL() ? "Vip" : "Normal");
    const int n = Number();
    if (!folder || n < 1 || n > folder->childCount()) return;
    // Object "3" keeps only child 2 of the folder active.
    for (int i = 0; i < folder->childCount(); ++i) folder->GetChild(i)->gameObject().SetActive(i == n - 1);
    targetPos = folder->GetChild(n - 1);
    particleEffect1 = targetPos->childCount() > 0 ? &targetPos->GetChild(0)->gameObject() : nullptr;
    particleEffect2 = targetPos->childCount() > 1 ? &targetPos->GetChild(1)->gameObject() : nullptr;
    SetActive(particleEffect1, true);
    SetActive(particleEffect2, false);
    transform().SetRotation(targetPos->rotation());
}

void Accessory::OnPointerDown() {
    if (stencilStepHandler) stencilStepHandler->DisableFTUE();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    screenPoint = cam->WorldToScreenPoint(transform().position());
    const glm::vec2 pointer = engine::Input::mousePosition();
    // The gap between the grabbed point and the object's centre, measured at the object's own
    // depth, keeps it from jumping to the pointer.
    offset = transform().position() - cam->ScreenToWorldPoint(glm::vec3(pointer, screenPoint.z));
}

void Accessory::OnPointerDrag() {
    // Once the spot is touched, LateUpdate owns the position and further dragging must not pull
    // against it.
    if (mIsTargetFound) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::vec2 pointer = engine::Input::mousePosition();
    const glm::vec3 world = cam->ScreenToWorldPoint(glm::vec3(pointer, screenPoint.z)) + offset;
    const glm::vec3 at = transform().position();
    // The height stays as it was; only x and z follow the pointer.
    transform().SetPosition({world.x, at.y, world.z});
}

void Accessory::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag == "accessory_target" && targetPos) mIsTargetFound = true;
}

void Accessory::LateUpdate() {
    if (!mIsTargetFound || mIsPlaced || !targetPos) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 target = targetPos->position();
    // A 0.02 s frame covers 20% of the remaining gap; from 0.1 s on the factor is capped at 1, so
    // it cannot overshoot.
    transform().SetPosition(at + (target - at) * std::clamp(engine::Time::DeltaTime() * kSnapSpeed, 0.0f, 1.0f));
    // Turns the world distance into local units: a gap of 0.018 at scale 2 counts as 0.009 and is
    // close enough. The lower bound avoids dividing by zero.
    const float scale = std::max(1e-6f, transform().lossyScale().x);
    if (glm::distance(transform().position(), target) / scale >= kPlacedDistance) return;
    transform().SetPosition(target);
    // Makes the effects, sound and report happen once per enabling.
    mIsPlaced = true;
    SetActive(particleEffect2, true);
    if (vibration) vibration->TriggerHeavyImpact();
    if (AudioController* audio = AudioController::instance; audio && audioClip) audio->PlayAudio(audioClip);
    // The name must match the one OnEnable cancels.
    Invoke("Report", kReportDelay, [this] {
        SetActive(particleEffect1, false);
        SetActive(particleEffect2, false);
        if (stencilStepHandler) stencilStepHandler->AccessoryPlaced();
    });
}

}  // namespace nailart
