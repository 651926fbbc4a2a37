/*
 * Counts time from each OnEnable, sets the overlay's alpha from it and deactivates its own object
 * at the end.
 */
#include "game/uikit/FadeIn.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void FadeIn::OnEnable() {
    if (!overlay) overlay = gameObject().GetComponent<engine::Image>();
    if (overlay) overlay->raycastTarget = false;
    mElapsed = 0.0f;
    SetAlpha(1.0f);
}

void FadeIn::Update() {
    mElapsed += engine::Time::DeltaTime();
    const float t = std::clamp(mElapsed / std::max(duration, 1e-3f), 0.0f, 1.0f);
    // Smoothstep, soft at both ends: t = 0.25 gives alpha 1 - 0.0625 * 2.5 = 0.84.
    SetAlpha(1.0f - t * t * (3.0f - 2.0f * t));
    if (t >= 1.0f) DisableFadeIn();
}

void FadeIn::DisableFadeIn() { gameObject().SetActive(false); }

void FadeIn::SetAlpha(float a) {
    if (overlay) overlay->color.a = a;
}
