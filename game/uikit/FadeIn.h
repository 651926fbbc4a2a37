// The full-screen fade-in overlay: each time its object is shown it fades from opaque to clear
// over a short time and then hides itself (DisableFadeIn). It never takes touches.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
}

class FadeIn : public engine::Component {
public:
    // Seconds from opaque to clear.
    float duration = 0.45f;
    // The overlay's picture (its alpha is animated); found on the object when not set.
    engine::Image* overlay = nullptr;

    // Hides the overlay (the last frame of the fade calls this).
    void DisableFadeIn();

    void OnEnable() override;
    void Update() override;

private:
    void SetAlpha(float a);
    float mElapsed = 0.0f;
};
