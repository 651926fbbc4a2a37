// Ease curves against reference values of the standard easing formulas.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Ease.h"

using engine::Ease;

namespace {
// Checks the easing functions in two ways: single points against a table of known values, and
// properties that hold over a whole curve, such as its ends, its clamping and its overshoot. A
// table row holds the curve, the progress put in and the value that should come out. The later
// tests also pass an EaseCurve, which carries a tuned overshoot or a function of its own, to the
// same Evaluate.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// In-out curves are sampled at 0.25 and 0.75 because the midpoint is 0.5 for any symmetric one and
// would not tell them apart. OutQuad at 0.25, for example, is 1 - 0.75 * 0.75 = 0.4375.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.25f, 0.0761205f},       {Ease::OutSine, 0.25f, 0.3826834f},
    {Ease::InOutSine, 0.25f, 0.1464466f},    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},             {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},         {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},        {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},          {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},      {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},         {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},         {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},       {Ease::OutBack, 0.25f, 0.8174097f},
    {Ease::OutBack, 0.75f, 1.0641366f},      {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InOutBack, 0.75f, 1.0996818f},    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InElastic, 0.75f, 0.0883883f},    {Ease::OutElastic, 0.25f, 0.9116117f},
    {Ease::OutElastic, 0.5f, 1.015625f},     {Ease::OutElastic, 0.75f, 1.0055243f},
    {Ease::InOutElastic, 0.25f, 0.0119694f}, {Ease::InOutElastic, 0.75f, 0.9880306f},
    {Ease::OutBounce, 0.25f, 0.4726563f},    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.75f, 0.9726563f},    {Ease::SmoothStep, 0.25f, 0.15625f},
};
}  // namespace

TEST(Ease, ValuesMatchTheStandardFormulas) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so SmoothStep has to stay the last enumerator; a curve added after
    // it would not be tested.
    for (int i = 0; i <= static_cast<int>(Ease::SmoothStep); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        // The tolerance asks for exact ends: the bare power in InExpo leaves 2^-10, about 0.00098,
        // at t = 0 and would fail.
        EXPECT_NEAR(engine::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(e, 1.0f), 1.0f, 1e-6f);
        // Outside [0, 1] the progress is clamped.
        EXPECT_NEAR(engine::Evaluate(e, 1.5f), 1.0f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(e, -0.5f), 0.0f, 1e-6f);
    }
}

TEST(Ease, OutBackOvershootsAndElasticSwingsBothWays) {
    float backMax = 0.0f, elasticMax = 0.0f, elasticMin = 2.0f;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        backMax = std::max(backMax, engine::Evaluate(Ease::OutBack, t));
        float e = engine::Evaluate(Ease::OutElastic, t);
        // The first rise from 0 is left out, as its low values would make the minimum below 1
        // without any swing back.
        if (t > 0.1f) {
            elasticMax = std::max(elasticMax, e);
            elasticMin = std::min(elasticMin, e);
        }
    }
    EXPECT_NEAR(backMax, 1.1f, 0.001f);  // the usual 10 % overshoot of s = 1.70158
    EXPECT_GT(elasticMax, 1.0f);
    EXPECT_LT(elasticMin, 1.0f);
}

TEST(Ease, TunedAndCustomCurves) {
    engine::EaseCurve strongerBack{.ease = Ease::OutBack, .overshoot = 3.0f};
    // At 0.7 the stronger curve gives about 1.16 and the usual one about 1.08.
    EXPECT_GT(engine::Evaluate(strongerBack, 0.7f), engine::Evaluate(Ease::OutBack, 0.7f));
    // The custom function decides the result: 0.5 to the fourth power is 0.0625.
    engine::EaseCurve custom{.custom = [](float t) { return t * t * t * t; }};
    EXPECT_NEAR(engine::Evaluate(custom, 0.5f), 0.0625f, 1e-6f);
}
