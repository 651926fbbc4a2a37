/*
 * Runs the powdering phase from entry to exit. OnEnter turns on the step and the panel and starts
 * a repeating poll; MyUpdate copies the blob's progress to the bar and, at the threshold, starts
 * the closing routine, which tells the play phases that the phase is over. OnExit undoes the
 * setup. donePowdering ends the polling, while powderingPhaseCompleted records that the finish was
 * reported.
 */
#include "game/phases/PowderingState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/phases/InputManager.h"
#include "game/phases/PowderingStep.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/base/Switches.h"

namespace {
constexpr const char* kPowderingStateClass = "PowderingState";


// Does nothing when there is no input manager.
void CloseGate() {
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = false;
}
}  // namespace

void PowderingState::Awake() { mPlayPhasesControl = gameObject().GetComponent<PlayPhasesConductor>(); }

void PowderingState::OnEnter() {
    DebugLogger::Log(kPowderingStateClass, "OnEnter");
    donePowdering = false;
    powderingPhaseCompleted = false;
    if (progress) progress->fillAmount = 0.0f;
    SetActive(powderingStep, true);
    SetActive(powderingUiPanel, true);
    CloseGate();
    InvokeRepeating("MyUpdate", kFirstPoll, kPollInterval, [this] { MyUpdate(); });
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "powder");
    // Looked up anew on each entry, and null is allowed: without a step the poll returns early
    // each time.
    powderStepHandler = powderingStep ? powderingStep->GetComponent<PowderingStep>() : nullptr;
    powderUiHandler = powderingUiPanel ? powderingUiPanel->GetComponent<PowderingUiHandler>() : nullptr;
    if (!powderStepHandler) DebugLogger::Log(kPowderingStateClass, "OnEnter -> the step has no powder step; the phase cannot finish");
}

// Progress counts only once a powder is selected and the blob is ready; until then the bar keeps
// its value.
void PowderingState::MyUpdate() {
    PowderingStep* step = powderStepHandler;
    if (!step || !step->IsPowderSelected() || donePowdering || !step->BlobReadyForPowder()) return;
    const float amount = std::clamp(step->BlobProgress(), 0.0f, 1.0f);
    if (progress) progress->fillAmount = amount;
    if (amount < completionAmount) return;
    DebugLogger::Log(kPowderingStateClass, "MyUpdate -> complete", "amount", amount);
    // Set before the routine starts, so a further poll cannot start it twice.
    donePowdering = true;
    step->StopBlobShaping();
    CancelInvoke("MyUpdate");
    StartRoutine("MoveToNextPhase", MoveToNextPhase());
}

engine::Routine PowderingState::MoveToNextPhase() {
    if (powderUiHandler) powderUiHandler->ShowEndMessage();
    if (PowderingStep* step = powderStepHandler) {
        step->CompleteNail();
        step->DisableMarker();
        step->ShowGlitterEffect();
        CloseGate();
        step->DriveToolOut();
    }
    // The step is checked again after the pause rather than kept from before it.
    co_await engine::Wait(kFinishPause);
    if (powderStepHandler) powderStepHandler->PlayStickerOut();
    co_await engine::Wait(kFinishPause);
    if (Progress::Instance().IS_VIP_LEVEL()) {
        // Set before the call, so an OnExit reached from inside it does not stop the routine that
        // is still running.
        powderingPhaseCompleted = true;
        if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
    } else {
        OnPhaseComplete();
    }
}

void PowderingState::OnPhaseComplete() {
    // Makes a second call harmless: the finish is reported once per entry.
    if (powderingPhaseCompleted) return;
    powderingPhaseCompleted = true;
    if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
}

void PowderingState::OnExit() {
    DebugLogger::Log(kPowderingStateClass, "OnExit");
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelCompleted", "powder");
    SetActive(powderingUiPanel, false);
    // The nail is removed while the step's object is still on.
    if (powderStepHandler) powderStepHandler->RemoveUsedNail();
    SetActive(powderingStep, false);
    if (progress) progress->fillAmount = 0.0f;
    donePowdering = false;
    CancelInvoke("MyUpdate");
    // The routine itself ends the phase; it is stopped only when the phase is left another way.
    if (!powderingPhaseCompleted) StopRoutine("MoveToNextPhase");
}
