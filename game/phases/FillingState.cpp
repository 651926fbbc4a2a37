/*
 * Runs the filing phase by polling. OnEnter shows the step, which enables FilingSystem, and starts
 * the repeating MyUpdate; that waits for FILING_DONE and then starts the MoveToNextPhase routine,
 * which reports to the conductor after a pause. OnExit undoes all of it and also copes with a
 * phase left early.
 */
#include "game/phases/FillingState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/InputManager.h"
#include "game/phases/StepPanel.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CameraRig.h"

namespace {
void SetGate(bool open) {
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = open;
}
}  // namespace

void FillingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesConductor>(); }

void FillingState::OnEnter() {
    DebugLogger::Log("FillingState", "OnEnter");
    CameraRig::SetDefaultBlendTime(mainCamera, kBlendTime);
    if (filingStep) filingStep->SetActive(true);
    if (filingUiPanel) filingUiPanel->SetActive(true);
    InvokeRepeating("MyUpdate", kFirstCheck, kCheckInterval, [this] { MyUpdate(); });
    SetGate(true);
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "filing");
}

void FillingState::MyUpdate() {
    if (!filingSystem || !filingSystem->FILING_DONE) return;
    // Lowering the flag and ending the check make sure the closing routine starts only once.
    filingSystem->FILING_DONE = false;
    CancelInvoke("MyUpdate");
    StartRoutine("MoveToNextPhase", MoveToNextPhase());
}

engine::Routine FillingState::MoveToNextPhase() {
    // Touches are shut out before the pause, so nothing can be dragged while the finished nail is
    // shown.
    SetGate(false);
    co_await engine::Wait(kEndPause);
    if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
}

void FillingState::OnExit() {
    DebugLogger::Log("FillingState", "OnExit");
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "filing");
    // Comes before the step is hidden, while its nail is still in place.
    if (filingSystem) filingSystem->MoveToNextStep();
    if (filingStep) filingStep->SetActive(false);
    if (filingUiPanel) filingUiPanel->SetActive(false);
    if (engine::Image* bar = StepPanel::ProgressFiller(filingUiPanel)) bar->fillAmount = 0.0f;
    CancelInvoke("MyUpdate");
    // If the phase is left during the end pause, the routine must not report it finished
    // afterwards.
    StopRoutine("MoveToNextPhase");
}
