/*
 * Runs the sanding phase by polling. Entry starts a repeating check that reads the handler's
 * SANDING_DONE flag, and the first check to find it raised hands over to a timed coroutine that
 * plays the ending and tells the conductor. The touch gate is a flag on the shared InputManager,
 * opened on entry and closed before the machine leaves. Exit cancels both the check and the
 * coroutine, so it may come at any moment.
 */
#include "game/phases/SandingState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/phases/InputManager.h"
#include "game/phases/SandingHandler.h"
#include "game/phases/SandingUiHandler.h"
#include "game/phases/StepPanel.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"

namespace {
void SetGate(bool open) {
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = open;
}
}  // namespace

void SandingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesConductor>(); }

void SandingState::OnEnter() {
    DebugLogger::Log("SandingState", "OnEnter");
    if (sandingStep) sandingStep->SetActive(true);
    if (sandingUiPanel) sandingUiPanel->SetActive(true);
    SetGate(true);
    InvokeRepeating("SlowUpdate", kFirstCheck, kCheckInterval, [this] { SlowUpdate(); });
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "sanding");
}

void SandingState::SlowUpdate() {
    if (!sandingHandler || !sandingHandler->SANDING_DONE) return;
    // The flag is consumed and the check cancelled before the coroutine starts, so one cleaned
    // nail starts one ending.
    sandingHandler->SANDING_DONE = false;
    CancelInvoke("SlowUpdate");
    StartRoutine("MoveToNextPhase", MoveToNextPhase());
}

engine::Routine SandingState::MoveToNextPhase() {
    if (sandingUiPanel)
        if (auto* ui = sandingUiPanel->GetComponent<SandingUiHandler>()) ui->ShowEndMessage();
    if (sandingHandler) sandingHandler->RemoveUsedNail();
    co_await engine::Wait(kMessageTime);

    if (sandingHandler && sandingHandler->particleEffect) sandingHandler->particleEffect->SetActive(true);
    SetGate(false);
    if (sandingHandler) sandingHandler->moveMachineOut = true;
    co_await engine::Wait(kDriveOutTime);

    if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
}

void SandingState::OnExit() {
    DebugLogger::Log("SandingState", "OnExit");
    CancelInvoke("SlowUpdate");
    // Leaving during either wait must stop the coroutine, or it would later report a phase
    // finished that is no longer running.
    StopRoutine("MoveToNextPhase");
    if (sandingStep) sandingStep->SetActive(false);
    if (sandingUiPanel) sandingUiPanel->SetActive(false);
    if (engine::Image* bar = StepPanel::ProgressFiller(sandingUiPanel)) bar->fillAmount = 0.0f;
    if (sandingHandler) sandingHandler->DisableParticleEffect();
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "sanding");
}
