/*
 * Scales the element by a sine of the time since it was enabled, and restores full size when
 * disabled.
 */
#include "game/uikit/Pulse.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Pulse::OnEnable() { mTime = 0.0f; }

void Pulse::Update() {
    mTime += engine::Time::DeltaTime();
    const float s = 1.0f + amount * std::sin(mTime * speed);
    transform().SetLocalScale({s, s, 1.0f});
}

void Pulse::OnDisable() { transform().SetLocalScale({1.0f, 1.0f, 1.0f}); }
