// The game's haptics: the component on the scene object named "HapticsManager" with light,
// medium and heavy impulses, each silent while the player's haptics switch (HapticsStatus) is
// off. Components that vibrate keep it in a field `vibration`, set by the scene or found by
// name with HapticsManager::Find(). Steady vibration while a finger moves goes through
// RateLimitedVibration (RateLimitedVibration.h), never through a hand-made timer.
//
//   vibration = HapticsManager::Find();
//   if (vibration) vibration->TriggerHeavyImpact();
#pragma once

#include "engine/core/Component.h"

class HapticsManager : public engine::Component {
public:
    // Name of the scene object that carries the haptics.
    static constexpr const char* kObjectName = "HapticsManager";
    // The haptics component on the active object named "HapticsManager", or nullptr.
    static HapticsManager* Find();

    // One light, medium or heavy impulse (nothing while haptics are off).
    void TriggerLightImpact();
    void TriggerMediumImpact();
    void TriggerHeavyImpact();
};
