/*
 * Brackets the design phase: OnEnter clears the chosen design number and shows the stencil
 * objects, and OnExit reports the design, puts the nail on the fingers and leaves the clean-up to
 * a delayed call.
 */
#include "game/nailart/PolishingState.h"

#include "engine/core/GameObject.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CameraManager.h"

namespace {
// The mini-mission name of the design the player chose.
const char* DesignName(int32_t selected) {
    switch (selected) {
        case 1: return "stencilpaint";
        case 2: return "accessory";
        case 3: return "marblePaint";
        case 4: return "freePainting";
        default: return nullptr;
    }
}
}  // namespace

void PolishingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesConductor>(); }

void PolishingState::OnEnter() {
    DebugLogger::Log("PolishingState", "OnEnter");
    // Coming back within two seconds of an exit would otherwise let the pending call remove the
    // nail and hide the stencil step shown below.
    CancelInvoke("RemoveUsedNail");
    Progress::Instance().SetSelectedLevelInPolishing(0);
    if (prepareNail) prepareNail();
    if (stencilStep) stencilStep->SetActive(true);
    if (stencilUiPanel) stencilUiPanel->SetActive(true);
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = false;
}

void PolishingState::OnExit() {
    // If the number is still the 0 set by OnEnter, DesignName returns null and no event is sent.
    if (const char* design = DesignName(Progress::Instance().SelectedLevelInPolishing()); design && mPlayPhasesControl)
        mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", design);
    if (stencilUiPanel) stencilUiPanel->SetActive(false);
    if (cameraManager) cameraManager->EndStencilColor();
    if (stencilStepHandler) stencilStepHandler->ApplyNailOnFingers();
    Invoke("RemoveUsedNail", kRemoveNailDelay, [this] {
        if (stencilStepHandler) stencilStepHandler->RemoveUsedNail();
        if (stencilStep) stencilStep->SetActive(false);
    });
}
