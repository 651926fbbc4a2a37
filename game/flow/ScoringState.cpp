/*
 * Opens the scoring screen with the camera blend time at 0 and waits for its PhaseEndRequested
 * event, which ends the phase either directly or through the interstitial.
 */
#include "game/flow/ScoringState.h"

#include "engine/core/GameObject.h"
#include "game/rewards/ScoringUi.h"
#include "game/services/AbTest.h"
#include "game/stage/CameraManager.h"
#include "game/stage/CameraRig.h"

void ScoringState::OnEnter() {
    if (mainCamera) CameraRig::SetDefaultBlendTime(mainCamera, 0.0f);
    if (mScoringUi) {
        mListening = mScoringUi->PhaseEndRequested.Subscribe([this](bool throughInterstitial) {
            if (!mRewardPhasesControl) return;
            if (throughInterstitial) mRewardPhasesControl->ShowPostLevelInterstitial();
            else EndPhase();
        });
        mScoringUi->gameObject().SetActive(true);
    }
    if (cameraFlash) cameraFlash->SetActive(true);
}

void ScoringState::OnExit() {
    // Dropped first: ShowPostLevelInterstitial acts on whichever phase is current, so a late
    // request from this screen could otherwise end the next one.
    mListening.Reset();
    if (allFingersStep) allFingersStep->SetActive(false);
    if (mScoringUi) mScoringUi->gameObject().SetActive(false);
    if (cameraFlash) cameraFlash->SetActive(false);
    if (mRewardPhasesControl && mRewardPhasesControl->cameraManager) mRewardPhasesControl->cameraManager->EndScoringCam();
    if (mainCamera) CameraRig::SetDefaultBlendTime(mainCamera, 1.0f);
    if (mScoringUi) mScoringUi->DisableAnimation();
    AbTest& ab = AbTest::Instance();
    // Clearing the flag keeps the lights from being switched again after a later level without
    // such a powder.
    if (ab.pickedGlowPoder) {
        hand.Day();
        background.Day();
        ab.pickedGlowPoder = false;
    }
}
