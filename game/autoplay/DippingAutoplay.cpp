#include "game/autoplay/DippingAutoplay.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/phases/DippingStep.h"

std::optional<Gesture> DippingAutoplay::Next(AutoplayContext& context) {
    engine::GameObject* step = AutoplayView::Visible(context.scene, "PowderingStep");
    if (!step) return std::nullopt;
    auto* animator = step->GetComponent<engine::Animator>();
    if (!animator) return std::nullopt;
    // The tin is on its way in, or the finger is in the powder: wait and watch.
    if (animator->IsInState("Intro") || animator->IsInState("Dip")) return Gesture::Wait(6);
    return std::nullopt;
}
