#include "game/flow/CelebrationState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/rewards/CelebrationUi.h"
#include "game/services/AbTest.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/stage/CameraManager.h"

namespace {
void Show(engine::GameObject* obj, bool visible) {
    if (obj) obj->SetActive(visible);
}
void Show(engine::Component* c, bool visible) {
    if (c) c->gameObject().SetActive(visible);
}
}  // namespace

void CelebrationState::ChangeLight(int i) {
    DebugLogger::Log("CelebrationState", "ChangeLight", "i", i);
    if (i == 1) {
        hand.Night();
        background.Night();
    } else {
        hand.Day();
        background.Day();
    }
    if (!mCelebrationUi) return;
    Show(mCelebrationUi->night_btn, i == 0);
    Show(mCelebrationUi->day_btn, i == 1);
}

void CelebrationState::OnEnter() {
    ChangeLight(AbTest::Instance().pickedGlowPoder ? 0 : 2);
    Show(allFingersStep, true);
    if (mCelebrationUi) {
        Show(mCelebrationUi->txt_response, false);
        Show(mCelebrationUi->btn_next, false);
        Show(mCelebrationUi, true);
        mListening += mCelebrationUi->PhaseEndRequested.Subscribe([this](bool) { EndPhase(); });
        mListening += mCelebrationUi->LightChangeRequested.Subscribe([this](int i) { ChangeLight(i); });
    }
    Show(coinsObj, false);
    if (vibration) vibration->TriggerHeavyImpact();
    RestartRoutine("Response", ResponseRoutine());
    if (mRewardPhasesControl && mRewardPhasesControl->cameraManager) mRewardPhasesControl->cameraManager->CelebrationScreen();
}

engine::Routine CelebrationState::ResponseRoutine() {
    co_await engine::Wait(kResponseDelay);
    if (!mCelebrationUi) co_return;
    Show(mCelebrationUi->txt_response, true);
    Show(mCelebrationUi->btn_next, true);
    co_await engine::Wait(kPulsateDelay);
    mCelebrationUi->SetPulsate(true);
}

void CelebrationState::OnExit() {
    StopRoutine("Response");
    mListening.Clear();
    Show(mCelebrationUi, false);
    Show(coinsObj, true);
    if (mRewardPhasesControl && mRewardPhasesControl->cameraManager) mRewardPhasesControl->cameraManager->EndCelebrationCam();
    if (mCelebrationUi) {
        Show(mCelebrationUi->txt_response, false);
        Show(mCelebrationUi->btn_next, false);
    }
}
