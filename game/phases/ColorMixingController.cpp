/*
 * Picks the colour a player has to mix and supplies the arithmetic for comparing mixes with it.
 * CreateNewRandomColorGoal reads the unlocked powders from Progress, builds the possible
 * combinations, draws one and stores it as the current goal, which the goal getters then read.
 * Goal colours come from one fixed table and are averaged by MixColors. The static functions need
 * no live controller.
 */
#include "game/phases/ColorMixingController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"

namespace {
ColorMixingController* gInstance = nullptr;

// The indices must lie within powders, which the loops of GenerateAllPossibleColorCombinations
// ensure. Both lists grow in step, so equal positions belong together.
MixedColorResult Combination(const std::vector<Powder>& powders, std::initializer_list<size_t> indices) {
    MixedColorResult r;
    for (size_t i : indices) {
        r.MixedPowders.push_back(powders[i]);
        r.MixedPowdersColors.push_back(ColorMixingController::GetColor(powders[i]));
    }
    r.ResultingColor = ColorMixingController::MixColors(r.MixedPowdersColors);
    return r;
}

MixedColorResult EmptyResult() { return MixedColorResult{{0.0f, 0.0f, 1.0f, 1.0f}, {}, {}}; }
}  // namespace

ColorMixingController* ColorMixingController::Instance() { return gInstance; }

const std::map<Powder, glm::vec4>& ColorMixingController::colorMap() {
    static const std::map<Powder, glm::vec4> map{
        {Powder::Peach, {0.992f, 0.596f, 0.482f, 1.0f}},        {Powder::Pink, {0.972f, 0.263f, 0.529f, 1.0f}},
        {Powder::Lavender, {0.647f, 0.329f, 0.858f, 1.0f}},     {Powder::Pastel_Blue, {0.502f, 0.757f, 0.945f, 1.0f}},
        {Powder::Copper_Glitter, {0.878f, 0.545f, 0.353f, 1.0f}}, {Powder::Neon_Yellow, {1.0f, 0.91f, 0.125f, 1.0f}},
        {Powder::Pink_Ombre, {0.772f, 0.651f, 0.949f, 1.0f}},   {Powder::Diamond_Black, {0.133f, 0.133f, 0.133f, 1.0f}},
        {Powder::Classic_White, {1.0f, 1.0f, 1.0f, 1.0f}},      {Powder::Midnight_Blue, {0.133f, 0.255f, 0.447f, 1.0f}},
        {Powder::Astral_Pink, {0.435f, 0.231f, 0.467f, 1.0f}},  {Powder::Green_Escape, {0.388f, 0.741f, 0.341f, 1.0f}},
        {Powder::Beach_Vibe, {0.604f, 0.694f, 0.925f, 1.0f}},
    };
    return map;
}

void ColorMixingController::Awake() {
    // A duplicate returns before touching gInstance, and the check in OnDestroy keeps its removal
    // from clearing the pointer to the live controller.
    if (gInstance && gInstance != this) {
        DebugLogger::Log("ColorMixingController", "Awake -> another controller exists; this one goes");
        engine::Destroy(&gameObject());
        return;
    }
    gInstance = this;
    currentMixedColorResult = MixedColorResult{};
    if (!gameObject().transform().parent()) gameObject().scene().DontDestroyOnLoad(gameObject());
}

void ColorMixingController::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

bool ColorMixingController::IsSameColor(glm::vec4 mix, glm::vec4 goal) {
    const glm::vec4 d = mix - goal;
    // The tolerance absorbs rounding from adding the same colours in another order; a difference
    // of 0.001 in one channel already gives 1e-6 and fails.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

glm::vec4 ColorMixingController::GetColor(Powder type) {
    auto it = colorMap().find(type);
    return it == colorMap().end() ? glm::vec4(1.0f) : it->second;
}

glm::vec4 ColorMixingController::MixColors(const std::vector<glm::vec4>& colors, bool) {
    if (colors.empty()) return {0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 sum(0.0f);
    for (const glm::vec4& c : colors) sum += c;
    return sum / static_cast<float>(colors.size());
}

std::vector<MixedColorResult> ColorMixingController::GenerateAllPossibleColorCombinations(const std::vector<Powder>& powders,
                                                                                         int n) {
    std::vector<MixedColorResult> out;
    const size_t count = powders.size();
    for (size_t i = 0; i < count; ++i) {
        if (n == 0 || n == 1) out.push_back(Combination(powders, {i}));
        // Starting each inner loop one past the outer index yields every set once: four powders
        // give 6 pairs for n = 2 and 4 + 6 + 4 + 1 = 15 results for n = 0.
        for (size_t j = i + 1; j < count; ++j) {
            if (n == 0 || n == 2) out.push_back(Combination(powders, {i, j}));
            for (size_t k = j + 1; k < count; ++k) {
                if (n == 0 || n == 3) out.push_back(Combination(powders, {i, j, k}));
                for (size_t l = k + 1; l < count; ++l)
                    if (n == 0 || n == 4) out.push_back(Combination(powders, {i, j, k, l}));
            }
        }
    }
    return out;
}

MixedColorResult ColorMixingController::GetRandomColorFromCombinations(const std::vector<Powder>& powders, int n) {
    if (n > 4) {
        DebugLogger::Log("ColorMixingController", "Number of colors in the mix must be between 1 and 4");
        return EmptyResult();
    }
    auto all = GenerateAllPossibleColorCombinations(powders, n);
    if (all.empty()) {
        DebugLogger::Log("ColorMixingController", "No combinations found for " + std::to_string(n) + " colors.");
        return EmptyResult();
    }
    return all[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(all.size())))];
}

std::vector<Powder> ColorMixingController::GetAllUnlockedPowders() {
    std::vector<Powder> out;
    // The cast relies on the Powder values running from 0 without gaps.
    for (int i = 0; i < EnumCount<Powder>(); ++i)
        if (Progress::Instance().GetPowderStatus(static_cast<Powder>(i)) == ItemStatus::Unlocked)
            out.push_back(static_cast<Powder>(i));
    return out;
}

MixedColorResult ColorMixingController::CreateNewRandomColorGoal() {
    currentMixedColorResult = EmptyResult();
    auto powders = GetAllUnlockedPowders();
    // With one to four powders unlocked there is a single combination, so the goal holds all of
    // them; six unlocked leave 15 sets of four to draw from.
    const int n = std::min(static_cast<int>(powders.size()), 4);
    if (n == 0) {
        DebugLogger::Log("ColorMixingController", "CreateNewRandomColorGoal -> no powder is unlocked");
        return currentMixedColorResult;
    }
    currentMixedColorResult = GetRandomColorFromCombinations(powders, n);
    MixColorGoal = currentMixedColorResult.ResultingColor;
    return currentMixedColorResult;
}

// The stored goal keeps its exact average, which IsSameColor needs; the paler colour returned here
// is for display.
glm::vec4 ColorMixingController::GetCurrentColorGoal() const {
    return DesaturateColor(currentMixedColorResult.ResultingColor, 0.05f);
}

// Lowers the saturation in HSV, so hue and brightness stay: (1, 0.5, 0.5) with amount 0.05 goes
// from saturation 0.5 to 0.45 and returns (1, 0.55, 0.55).
glm::vec4 ColorMixingController::DesaturateColor(glm::vec4 c, float amount) {
    // RGB to HSV.
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    float h = 0.0f;
    // Grey has no hue and would divide by zero, so h stays 0; its saturation is 0 too, and its
    // red, green and blue come back unchanged.
    if (delta > 0.0f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / delta, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / delta + 2.0f;
        else h = (c.r - c.g) / delta + 4.0f;
        h /= 6.0f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
        // 0.917 and lands in sector 5.
        if (h < 0.0f) h += 1.0f;
    }
    float s = mx > 0.0f ? delta / mx : 0.0f;
    const float v = mx;
    s = std::clamp(s - amount, 0.0f, 1.0f);
    // HSV to RGB (values above 1 pass through unclamped).
    const float hh = h * 6.0f;
    // A tiny negative hue can round to exactly 1 after the wrap; the remainder turns sector 6 back
    // into 0, the same red.
    const int sector = static_cast<int>(std::floor(hh)) % 6;
    const float f = hh - std::floor(hh);
    // p is the lowest channel, while q falls and t rises as f crosses the sector.
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}
