/*
 * The three impulses share Fire, which reads the player's switch on every call, so a changed
 * setting counts from the next impulse.
 */
#include "game/services/HapticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "game/progress/Progress.h"

namespace {
void Fire(engine::HapticImpact impact) {
    if (!Progress::Instance().HapticsStatus()) return;
    engine::Haptics::Get().Impulse(impact);
}
}  // namespace

HapticsManager* HapticsManager::Find() {
    // Without a run there is no scene to search; callers must check the result for nullptr.
    if (!engine::Runtime::Current()) return nullptr;
    engine::GameObject* obj = engine::FindObject(kObjectName);
    return obj ? obj->GetComponent<HapticsManager>() : nullptr;
}

void HapticsManager::TriggerLightImpact() { Fire(engine::HapticImpact::Light); }
void HapticsManager::TriggerMediumImpact() { Fire(engine::HapticImpact::Medium); }
void HapticsManager::TriggerHeavyImpact() { Fire(engine::HapticImpact::Heavy); }
