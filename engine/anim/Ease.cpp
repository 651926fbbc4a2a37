/*
 * Turns linear progress from 0 to 1 into eased progress. Both Evaluate overloads clamp t first,
 * then Curve picks the formula, with helpers for the bounce and elastic shapes. The built-in
 * curves run from 0 to 1, give or take rounding, but the back and elastic ones leave that range on
 * the way, so callers must cope with values outside it.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    // Four parabolas of equal steepness that meet at 1. The first reaches 1 at t = 1/2.75; the
    // later ones dip to 0.75, 0.9375 and 0.984375, each centred on the offset taken from t.
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic curves with amplitude a and period p (the classic formulation: a < 1 is raised to 1).
float ElasticIn(float t, float a, float p) {
    // The exact ends are returned early because the formula only comes close: the decay factor at
    // t = 0 is 2^-10, about 0.001, not 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s;
    // s shifts the sine so that a * sin(-s * 2pi / p) is -1, which makes the curve land on 1 at
    // the end. For a = 1 that is a quarter period; asin needs 1 / a to be at most 1.
    if (a < 1.0f) { a = 1.0f; s = p / 4.0f; }
    else s = p / (2.0f * kPi) * std::asin(1.0f / a);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
}
float ElasticOut(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s;
    if (a < 1.0f) { a = 1.0f; s = p / 4.0f; }
    else s = p / (2.0f * kPi) * std::asin(1.0f / a);
    // Here the same shift makes the curve start at 0: -1 from the sine term plus the final 1.
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
float ElasticInOut(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s;
    if (a < 1.0f) { a = 1.0f; s = p / 4.0f; }
    else s = p / (2.0f * kPi) * std::asin(1.0f / a);
    // Maps t to -1..1 so the swing grows up to the middle and decays after it. Both halves give
    // 0.5 where they meet.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) * 0.5f + 1.0f;
}

// Expects t already clamped to 0..1. s is the overshoot of the back curves; a and p are the
// amplitude and period of the elastic ones; other curves ignore them.
float Curve(Ease e, float t, float s, float a, float p) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The InOut power curves join two mirrored halves at 0.5: t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        // Without the test, t = 0 would give 2^-10 instead of 0.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        // The max keeps rounding from handing sqrt a negative number, which would yield NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                            : (std::sqrt(std::max(0.0f, 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f))) + 1.0f) / 2.0f;
        case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is scaled up to make up for it:
            // with s = 1.70158 the dip stays at about 0.1, as in InBack.
            float c = s * 1.525f;
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
        }
        // A period of 0 or less selects the default, which also keeps the helpers from dividing by
        // zero.
        case Ease::InElastic: return ElasticIn(t, a, p > 0.0f ? p : 0.3f);
        case Ease::OutElastic: return ElasticOut(t, a, p > 0.0f ? p : 0.3f);
        case Ease::InOutElastic: return ElasticInOut(t, a, p > 0.0f ? p : 0.45f);
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::SmoothStep: return t * t * (3.0f - 2.0f * t);
    }
    // Reached only by a value outside the enum's cases, which is treated as linear.
    return t;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The zero amplitude and period select the elastic defaults: amplitude 1, and period 0.3 or
    // 0.45.
    return Curve(ease, std::clamp(t, 0.0f, 1.0f), 1.70158f, 0.0f, 0.0f);
}

float Evaluate(const EaseCurve& curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A custom function overrides ease and its settings; its result is not clamped.
    if (curve.custom) return curve.custom(t);
    return Curve(curve.ease, t, curve.overshoot, curve.amplitude, curve.period);
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's numeric value, so the names must stay in the enum's order.
    static const char* const kNames[] = {
        "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",     "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart",  "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",      "OutCirc",
        "InOutCirc", "InBack",     "OutBack",      "InOutBack",  "InElastic", "OutElastic",  "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",  "SmoothStep",
    };
    auto i = static_cast<size_t>(ease);
    // A negative value turns into a huge size_t, so this one test catches both ends.
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "?";
}

}  // namespace engine
