/*
 * Runs the celebration screen as one reward phase. OnEnter sets the lights, hooks the screen's two
 * events and starts a timed routine, which later reveals the response text and the continue
 * button. The screen then drives the rest through its events: one ends the phase, the other comes
 * back into ChangeLight. OnExit undoes the entry, so the state can be entered again after every
 * level.
 */
#include "game/flow/CelebrationState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/rewards/CelebrationUi.h"
#include "game/services/AbTest.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/stage/CameraManager.h"
#include "game/base/Switches.h"

void CelebrationState::ChangeLight(int i) {
    DebugLogger::Log("CelebrationState", "ChangeLight", "i", i);
    if (i == 1) {
        hand.Night();
        background.Night();
    } else {
        hand.Day();
        background.Day();
    }
    // With i == 2 neither comparison holds, so both buttons are hidden. The lights above are
    // switched even without a screen.
    if (!mCelebrationUi) return;
    SetActive(mCelebrationUi->night_btn, i == 0);
    SetActive(mCelebrationUi->day_btn, i == 1);
}

void CelebrationState::OnEnter() {
    // Both outcomes start in day light; only 0 also offers the night button.
    ChangeLight(AbTest::Instance().pickedGlowPoder ? 0 : 2);
    SetActive(allFingersStep, true);
    if (mCelebrationUi) {
        SetActive(mCelebrationUi->txt_response, false);
        SetActive(mCelebrationUi->btn_next, false);
        SetActive(mCelebrationUi, true);
        mListening += mCelebrationUi->PhaseEndRequested.Subscribe([this](bool) { EndPhase(); });
        mListening += mCelebrationUi->LightChangeRequested.Subscribe([this](int i) { ChangeLight(i); });
    }
    SetActive(coinsObj, false);
    if (vibration) vibration->TriggerHeavyImpact();
    // The routine runs under a name so that OnExit can stop it by that name. Otherwise leaving
    // within 2 s would still show the text and button afterwards.
    RestartRoutine("Response", ResponseRoutine());
    if (mRewardPhasesControl && mRewardPhasesControl->cameraManager) mRewardPhasesControl->cameraManager->CelebrationScreen();
}

engine::Routine CelebrationState::ResponseRoutine() {
    co_await engine::Wait(kResponseDelay);
    if (!mCelebrationUi) co_return;
    SetActive(mCelebrationUi->txt_response, true);
    SetActive(mCelebrationUi->btn_next, true);
    co_await engine::Wait(kPulsateDelay);
    mCelebrationUi->SetPulsate(true);
}

void CelebrationState::OnExit() {
    StopRoutine("Response");
    // OnEnter subscribes anew on each entry, so without this the handlers would pile up and one
    // click would end the phase several times.
    mListening.Clear();
    SetActive(mCelebrationUi, false);
    SetActive(coinsObj, true);
    if (mRewardPhasesControl && mRewardPhasesControl->cameraManager) mRewardPhasesControl->cameraManager->EndCelebrationCam();
    if (mCelebrationUi) {
        SetActive(mCelebrationUi->txt_response, false);
        SetActive(mCelebrationUi->btn_next, false);
    }
}
