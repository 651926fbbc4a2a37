// Easing curves for tweens, animator keyframes and camera blends: maps a linear progress in
// [0, 1] to an eased progress (which may leave [0, 1] for back and elastic curves).
// Pure functions; no state, safe to call from anywhere.
#pragma once

#include <functional>

namespace engine {

// The curves a tween can follow. The In/Out/InOut families follow the usual easing formulas.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    SmoothStep,  // 3t^2 - 2t^3: the gentle in-and-out of camera blends
};

// A curve with its tuning: `overshoot` for the back family (1.70158 by default),
// `amplitude` and `period` for the elastic family (1 and 0.3, or 0.45 for InOutElastic, when 0).
// A custom function, when set, replaces the named curve.
struct EaseCurve {
    Ease ease = Ease::Linear;
    float overshoot = 1.70158f;
    float amplitude = 0.0f;
    float period = 0.0f;
    std::function<float(float)> custom;
};

// The eased progress of `t` (clamped to [0, 1]) along `ease`.
float Evaluate(Ease ease, float t);
// The eased progress of `t` (clamped to [0, 1]) along a tuned or custom curve.
float Evaluate(const EaseCurve& curve, float t);
// The name of a curve ("OutBack"), for logs and tests.
const char* EaseName(Ease ease);

}  // namespace engine
