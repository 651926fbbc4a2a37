#include "game/services/RateLimitedVibration.h"

#include "engine/core/Time.h"

RateLimitedVibration::RateLimitedVibration(engine::Component& owner, HapticsManager* vibration)
    : mOwner(&owner), mVibration(vibration) {}

HapticsManager* RateLimitedVibration::Haptics() {
    if (!mVibration) mVibration = HapticsManager::Find();
    return mVibration.Get();
}

void RateLimitedVibration::OnMoved() {
    // A window whose wait has run out closes now even if the routine resumes later in this
    // frame; otherwise the frame order would stretch every window by one frame.
    if (mIsVibrating && engine::Time::SinceStart() - mOpenedAt >= kInterval - 1e-9) mIsVibrating = false;
    if (mIsVibrating) return;
    mIsVibrating = true;
    mOpenedAt = engine::Time::SinceStart();
    mOwner->RestartRoutine(kRoutineName, Vibrate());
}

void RateLimitedVibration::VibrateStop() {
    mIsVibrating = false;
    mOwner->StopRoutine(kRoutineName);
}

engine::Routine RateLimitedVibration::Vibrate() {
    if (mIsVibrating) {
        if (HapticsManager* h = Haptics()) h->TriggerLightImpact();
    }
    co_await engine::Wait(kInterval);
    mIsVibrating = false;
}
