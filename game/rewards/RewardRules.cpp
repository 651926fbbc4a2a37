/*
 * Holds the rules behind the reward screens: level pay, unlock bar steps, spin wheel timing and
 * draws, and tool ownership. Most functions compute from their arguments or read the progress, but
 * the spin wheel functions keep their state in PlayerPrefs. CountScoringForSpinWheel raises a
 * counter that DecideSpinWheel tests and resets, so asking for a decision is not a free query.
 */
#include "game/rewards/RewardRules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"

namespace RewardRules {

// The reduced pay starts at level 4, when the star counter is zero or below. Level 4 with
// multiplier 0 and no stars counted gives 55 + 5 * 4 = 75, doubled to 150; with a positive counter
// it is 80, doubled to 160.
ScoringResult ScoreRegularLevel(int32_t currentLevel, int32_t levelMultiplier, int32_t starRatingCounter, bool isDouble) {
    ScoringResult r;
    int32_t base = 60;
    if (starRatingCounter <= 0 && currentLevel - 2 > 1) {
        r.stars = 2;
        base = 55;
    }
    const int64_t overall = static_cast<int64_t>(currentLevel) + 105LL * levelMultiplier;
    // Computed in 64 bits and clamped before narrowing, so huge levels cannot overflow.
    int64_t amount = base + 5 * overall;
    if (isDouble) amount *= 2;
    r.winAmount = static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
    return r;
}

ScoringResult PayOfFinishedLevel(const Progress& progress, int32_t starRatingCounter) {
    if (progress.IS_VIP_PROGRESS()) return ScoringResult{.stars = 0, .winAmount = ProgressUtils::GetVipLevelReward()};
    return ScoreRegularLevel(progress.CurrentLevel(), progress.LevelMultiplier(), starRatingCounter, true);
}

std::vector<BarStep> UnlockBarSteps(float from, float to) {
    std::vector<BarStep> steps;
    // Counted in whole steps of 0.02 from `from`, so the shown percentages do not drift with
    // float rounding (0.25 shows 27, 29, ... exactly).
    const double start = from;
    // The test looks at the previous step, so the last one may pass `to` by less than 0.02 or so:
    // 0.25 to 0.30 gives 27, 29 and 31. Equal ends still give one step, a lower `to` gives none,
    // and k bounds the loop.
    for (int k = 1; to >= start + 0.02 * (k - 1) && k < 1000; ++k) {
        const double filler = start + 0.02 * k;
        if (filler >= 1.0) {
            steps.push_back({1.0f, 100});
            break;
        }
        // The small addend keeps a product such as 28.9999999 from being floored to 28.
        steps.push_back({static_cast<float>(filler), static_cast<int>(std::floor(filler * 100.0 + 1e-6))});
    }
    return steps;
}

int32_t SegmentCoins(int segment) {
    static constexpr std::array<int32_t, kSegmentCount> kCoins{300, 150, 300, 500, 150, 500};
    return segment >= 0 && segment < kSegmentCount ? kCoins[static_cast<size_t>(segment)] : 0;
}

bool DecideSpinWheel(int32_t currentLevel) {
    bool show = false;
    if (currentLevel == 2) {
        engine::PlayerPrefs::SetInt(kTimeSinceLastSpinKey, 0);
        engine::PlayerPrefs::SetInt(kSpinFirstShownKey, 1);
        show = true;
    }
    // True once three levels have been counted since the last reset.
    if (engine::PlayerPrefs::GetInt(kTimeSinceLastSpinKey, 0) > 2) {
        show = true;
        engine::PlayerPrefs::SetInt(kTimeSinceLastSpinKey, 0);
    }
    // Until level 2 has set the first-shown flag the wheel stays hidden, although the counter may
    // have been reset just above.
    if (engine::PlayerPrefs::GetInt(kSpinFirstShownKey, 0) == 0) show = false;
    return show;
}

void CountScoringForSpinWheel(bool vipProgress, int32_t currentLevel) {
    if (vipProgress || currentLevel == 2) return;
    engine::PlayerPrefs::SetInt(kTimeSinceLastSpinKey, engine::PlayerPrefs::GetInt(kTimeSinceLastSpinKey, 0) + 1);
}

// Whole turns are added to the item's angle and the duration grows with them: 3 turns give 1080
// degrees plus the item's angle, and a duration of 6.
SpinDraw TurnFor(int itemNumber, int randomTime) {
    SpinDraw d;
    d.itemNumber = itemNumber;
    d.randomTime = randomTime;
    d.duration = 2.0f * static_cast<float>(randomTime);
    d.targetAngle = static_cast<float>(kAnglePerItem * itemNumber + 360 * randomTime);
    return d;
}

SpinDraw DrawSpin() {
    const int randomTime = engine::Random::Range(2, 5);
    int itemNumber = 0;
    // The first spin draws from a range whose upper bound is one lower than later; the stored flag
    // makes this happen once.
    if (engine::PlayerPrefs::GetInt(kFirstSpinKey, 0) == 0) {
        itemNumber = engine::Random::Range(0, 5);
        engine::PlayerPrefs::SetInt(kFirstSpinKey, 1);
    } else {
        itemNumber = engine::Random::Range(0, 6);
    }
    return TurnFor(itemNumber, randomTime);
}

bool AsksForRating(int32_t currentLevel) { return currentLevel == 5 || (currentLevel >= 27 && currentLevel <= 31); }

std::string TipJarDayText(GameLanguage language, int32_t day, const std::function<std::string(const std::string&)>& text) {
    const std::string d = std::to_string(day);
    switch (language) {
        // Word order differs by language: Japanese puts the number first, Chinese the day word,
        // and both join the parts without spaces.
        case GameLanguage::Japanese: return d + text("dayy") + text("complete");
        case GameLanguage::ChineseSimplified: return text("dayy") + d + text("complete");
        default: return text("day") + " " + d + " " + text("complete");
    }
}

bool ToolAlreadyOwned(int32_t currentLevel, const Progress& progress) {
    // The tool this level presents, of any family (machines too: one won on the wheel is owned).
    const Tool tool = ProgressUtils::GetToolsToUnlockOnLevel(currentLevel - 1, progress.LevelMultiplier());
    const std::optional<ToolFamily> family = tool.Family();
    // A level that presents no tool has no family and counts as not owned.
    return family && progress.IsToolClaimed(*family, tool.Id());
}

bool AllToolsUnlocked() {
    return ProgressUtils::GetNextFillerToUnlock().second == -1 && ProgressUtils::GetNextStickerToUnlock().second == -1 &&
           ProgressUtils::GetNextMachineToUnlock().second == -1;
}

// Turns a row of the unlock table into its tool; -1, the value for nothing left, gives an empty
// Tool.
Tool ToolOfRow(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(Config::TOOL_UNLOCK_LEVELS.size())) return Tool{};
    return Config::TOOL_UNLOCK_LEVELS[static_cast<size_t>(row)].first;
}

}  // namespace RewardRules
