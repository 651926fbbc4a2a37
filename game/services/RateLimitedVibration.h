// The shared pattern for vibrating while a finger moves (filing, sanding, the brush tip, the
// stencil brush and sticker, the marble needle): at most one light impulse per 0.075 s while
// movement events keep coming (about 13 a second), none when the finger rests. Each movement
// event calls OnMoved(); if no window is open it opens one and restarts the owner's routine
// "Vibrate", which fires the impulse (if the window is still open), waits 0.075 s and closes
// the window. VibrateStop() closes it at once. A member of the owning component; the routine
// runs on the owner, so it stops with it. The haptics switch is obeyed by HapticsManager.
//
//   RateLimitedVibration mVibrate{*this};          // in the component
//   void OnDrag() { mVibrate.OnMoved(); }
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/HapticsManager.h"

class RateLimitedVibration {
public:
    static constexpr double kInterval = 0.075;
    static constexpr const char* kRoutineName = "Vibrate";

    // `vibration` may be left out: it is then found by the object name "HapticsManager".
    explicit RateLimitedVibration(engine::Component& owner, HapticsManager* vibration = nullptr);

    // Uses this haptics component from now on.
    void SetVibration(HapticsManager* vibration) { mVibration = vibration; }
    // A movement step of the finger (a drag step, a collision step).
    void OnMoved();
    // Closes the window and stops the routine (the next movement vibrates at once).
    void VibrateStop();
    // True while a window is open.
    bool isVibrating() const { return mIsVibrating; }

private:
    engine::Routine Vibrate();
    HapticsManager* Haptics();

    engine::Component* mOwner;
    engine::Handle<HapticsManager> mVibration;
    bool mIsVibrating = false;
    double mOpenedAt = 0.0;
};
