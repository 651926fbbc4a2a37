// The rules of the reward screens that do not need a screen: the scoring screen's stars and
// coins and its unlock-bar steps, the spin wheel's schedule, draw, landing angle and prizes, the
// tip jar's day text, and the skip rule of the tool unlock for tools the player already owns.
// Pure functions except where a comment names the preference keys it reads and writes.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/progress/Tool.h"
#include "game/services/LocalizationManager.h"

class Progress;

namespace RewardRules {

// ---- Scoring --------------------------------------------------------------------------------

struct ScoringResult {
    int stars = 3;          // 2 or 3
    int32_t winAmount = 0;  // coins of the screen
};
// Stars and coins of an ordinary level, with the record already advanced past it: two stars
// (base 55) when no request was matched and CurrentLevel − 2 > 1, else three (base 60); coins
// base + 5 × overall level, doubled when `isDouble`.
ScoringResult ScoreRegularLevel(int32_t currentLevel, int32_t levelMultiplier, int32_t starRatingCounter,
                                bool isDouble = true);

// The pay of the level just finished, with the record already advanced past it: the VIP reward
// (no stars) after a VIP level (IS_VIP_PROGRESS), else ScoreRegularLevel doubled, as the scoring
// screen always pays.
ScoringResult PayOfFinishedLevel(const Progress& progress, int32_t starRatingCounter);

// One step of the unlock bar: the fill and the percentage shown.
struct BarStep {
    float fill = 0.0f;
    int percent = 0;
};
// The steps of the unlock bar from `from` towards `to`: +0.02 a step while `to` ≥ the fill, each
// shown; a step that reaches 1 shows 100 % and ends the run.
std::vector<BarStep> UnlockBarSteps(float from, float to);

// ---- Spin wheel -----------------------------------------------------------------------------

inline constexpr int kSegmentCount = 6;
inline constexpr int kAnglePerItem = 360 / kSegmentCount;
inline constexpr const char* kTimeSinceLastSpinKey = "TimeSinceLastSpin";
inline constexpr const char* kSpinFirstShownKey = "SpinFirstShown";
inline constexpr const char* kFirstSpinKey = "FIRSTSPIN";
inline constexpr int kMachineSegment = 3;
inline constexpr int kStickerSegment = 5;

// Coins of a segment when it shows coins (segments 3 and 5 pay 500 when they show no tool).
int32_t SegmentCoins(int segment);

// Whether the spin-wheel phase shows its screen, deciding on the keys "TimeSinceLastSpin" and
// "SpinFirstShown" as the phase does (sets them as a side effect).
bool DecideSpinWheel(int32_t currentLevel);
// The scoring screen's count towards the next wheel: +1 on "TimeSinceLastSpin", except after a
// VIP level and when CurrentLevel is 2.
void CountScoringForSpinWheel(bool vipProgress, int32_t currentLevel);

// One spin: the drawn segment and the turn that lands on it.
struct SpinDraw {
    int itemNumber = 0;   // the segment
    int randomTime = 2;   // 2 to 4 turns
    float duration = 4;   // 2 × randomTime seconds
    float targetAngle = 0;  // absolute z angle: 60 × itemNumber + 360 × randomTime
};
// The turn for a drawn segment.
SpinDraw TurnFor(int itemNumber, int randomTime);
// Draws a spin with engine::Random: turns from 2 to 4; the very first spin ever ("FIRSTSPIN" 0,
// which this sets to 1) lands on segments 0 to 4 only, later spins on 0 to 5.
SpinDraw DrawSpin();
// True at the levels whose every spin ends with the rating prompt: 5 and 27 to 31.
bool AsksForRating(int32_t currentLevel);

// ---- Tip jar ----------------------------------------------------------------------------------

// The finished day's text: Japanese d + "dayy" + "complete" without spaces; Simplified Chinese
// "dayy" + d + "complete" without spaces; otherwise "day" + " " + d + " " + "complete".
std::string TipJarDayText(GameLanguage language, int32_t day, const std::function<std::string(const std::string&)>& text);

// ---- Tool unlock --------------------------------------------------------------------------------

// True when the tool that CurrentLevel `currentLevel` presents (a file, sticker or machine) is
// already owned: bought, claimed or won before its unlock level.
bool ToolAlreadyOwned(int32_t currentLevel, const Progress& progress);

// True when no filer, sticker or machine is left to unlock.
bool AllToolsUnlocked();

// The tool of row `row` of the tool unlock table; nothing for a row outside it.
Tool ToolOfRow(int32_t row);

}  // namespace RewardRules
