/*
 * Builds the run's services in a fixed order and checks for the scene objects first, by instance
 * pointer or by name, so that a repeated call does not double them.
 */
#include "game/services/GameServices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/services/AbTest.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/services/LocalizationManager.h"
#include "game/services/NativeCampaignController.h"
#include "game/services/RemoteConfigHelper.h"
#include "game/services/SimulatedAdOverlay.h"
#include "game/services/SoundBank.h"
#include "game/services/VeskManager.h"

namespace GameServices {

void Start() {
    engine::Runtime* rt = engine::Runtime::Current();
    // Nothing is marked as done here, so a later call with a runtime still makes everything.
    if (!rt) {
        DebugLogger::Log("GameServices", "Start: no run, nothing made");
        return;
    }
    engine::Scene& scene = rt->scene();
    if (!LocalizationManager::instance) scene.CreateObject("LocalizationManager").AddComponent<LocalizationManager>();
    // Clip names are registered before the audio controller that plays them is made.
    SoundBank::RegisterAll();
    VeskManager::Instance();
    Lumo_RemoteConfigHelper::Instance();
    AbTest::Instance();
    if (!AudioController::instance) scene.CreateObject("AudioController").AddComponent<AudioController>();
    // Inactive objects count too; otherwise a switched-off haptics object would get a twin.
    if (!scene.FindIncludingInactive(HapticsManager::kObjectName)) {
        engine::GameObject& haptics = scene.CreateObject(HapticsManager::kObjectName);
        haptics.AddComponent<HapticsManager>();
        // Kept across loads from here, whereas LocalizationManager does this in its own Awake.
        scene.DontDestroyOnLoad(haptics);
    }
    if (!NativeCampaignController::instance) NativeCampaignController::Create();
    SimulatedAdOverlayView::FindOrCreate();
}

}  // namespace GameServices
