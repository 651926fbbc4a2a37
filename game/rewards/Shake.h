// The "stopShake" flag of a video button: its gentle breathing (a Pulse on the button's object)
// stops once the video was watched and starts again when the screen opens.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/uikit/Pulse.h"

inline void SetStopShake(engine::Button* button, bool stop) {
    if (!button) return;
    if (auto* pulse = button->gameObject().GetComponent<Pulse>()) pulse->SetEnabled(!stop);
}
