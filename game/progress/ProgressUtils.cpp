/*
 * Answers questions about levels, unlocks, rewards and item names from constant tables and the
 * live progress record. Level arithmetic runs in 64 bits and is clamped on return. Questions about
 * what a given level unlocks use the tables alone, whereas the next-tool searches ask Progress for
 * each tool's status, so their answers change as tools are unlocked. Those searches share one
 * result form, a tool with its table row, and one fallback for when nothing locked is left. Names
 * and button texts are mapped through fixed arrays, with an empty text or None for input that does
 * not match.
 */
#include "game/progress/ProgressUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/base/Saturating.h"
#include "game/base/LocalizationLookup.h"

namespace {

constexpr const char* kProgressUtilsClass = "ProgressUtils";

// Milestone of a level, in 64 bits so that no level value can overflow.
int64_t MilestoneOf(int64_t level) {
    // Walks the spans while `sum` counts the levels already passed. With spans 3, 3, 4, 5, level 5
    // gives L = 4, which is not below 3 but is below 6, so the milestone is 2. Levels below 1 give
    // a negative L and stop at the first span.
    const auto& lpm = Config::LEVELS_PER_MILESTONE;
    const int64_t n = static_cast<int64_t>(lpm.size());
    const int64_t L = level - 1;
    int64_t sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (L < sum + lpm[static_cast<size_t>(i)]) return i + 1;
        sum += lpm[static_cast<size_t>(i)];
    }
    // Past the table the last span repeats. With the same spans, level 23 gives L = 22 and sum =
    // 15, so 4 + 7 / 5 + 1 = 6. The table must not be empty and its last span must not be 0.
    return n + (L - sum) / lpm.back() + 1;
}

// The inverse of MilestoneOf: adds up the spans of all earlier milestones, then repeats the last
// span beyond the table. With spans 3, 3, 4, 5, milestone 6 gives 1 + 15 + 5 × 1 = 21. For
// milestones below 2 nothing is added and the result is 1.
int64_t FirstLevelOf(int64_t milestone) {
    const auto& lpm = Config::LEVELS_PER_MILESTONE;
    const int64_t n = static_cast<int64_t>(lpm.size());
    const int64_t m = milestone - 1;
    int64_t first = 1;
    for (int64_t i = 0; i < std::min(m, n); ++i) first += lpm[static_cast<size_t>(i)];
    if (m > n) first += static_cast<int64_t>(lpm.back()) * (m - n);
    return first;
}

std::pair<Tool, int32_t> NoToolLeft(ToolFamily family) {
    // The family's first row stands for "none left"; the −1 is what callers test.
    for (const auto& [tool, level] : Config::TOOL_UNLOCK_LEVELS)
        if (tool.Family() == family) return {tool, -1};
    // Reached only when the table has no row of this family at all.
    return {Tool{}, -1};
}

// Asks the record on every call, so a search result holds only until a tool's status changes.
bool IsLocked(const Tool& tool) { return Progress::Instance().GetToolStatus(tool) == ItemStatus::Locked; }

}  // namespace

// ---- Milestones --------------------------------------------------------------------------------

int32_t ProgressUtils::GetMilestoneFromLevel(int32_t level) { return ClampToInt32(MilestoneOf(level)); }

int32_t ProgressUtils::GetFirstLevelOfMilestone(int32_t milestone) { return ClampToInt32(FirstLevelOf(milestone)); }

bool ProgressUtils::IsLastLevelInMilestone(int32_t level) {
    // A level is the last one when the next level opens the next milestone: level 6 is in
    // milestone 2 and milestone 3 starts at 7. The cast comes before the + 1 so that the largest
    // int32_t does not overflow.
    return FirstLevelOf(MilestoneOf(level) + 1) == static_cast<int64_t>(level) + 1;
}

// ---- Item unlocks ------------------------------------------------------------------------------

int32_t ProgressUtils::GetLevelOfLastItemUnlock(int32_t currentLevel) {
    // Relies on the rows being sorted by rising unlock level: the first row above `currentLevel`
    // ends the search and the row before it is the answer. With unlocks at 5 and 9, level 7 gives
    // 5, level 9 gives 9 and level 3 gives 1.
    const auto& rows = Config::ITEM_UNLOCK_LEVELS;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int level = rows[i].second;
        if (level == currentLevel) return currentLevel;
        if (level > currentLevel) return i == 0 ? 1 : rows[i - 1].second;
    }
    return rows.back().second;
}

std::pair<Item, int32_t> ProgressUtils::GetNextItemToUnlock(int32_t currentLevel, int32_t levelMultiplier) {
    if (levelMultiplier == 0) {
        // The comparison is strict, so an item whose unlock level equals `currentLevel` counts as
        // already unlocked, matching GetLevelOfLastItemUnlock.
        for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS)
            if (level > currentLevel) return {item, level};
    }
    // The level is a real one even when there is no next item, so callers have to test the item,
    // not the number.
    return {Item{}, Config::ITEM_UNLOCK_LEVELS.back().second};
}

Item ProgressUtils::GetItemToUnlockOnLevel(int32_t currentLevel, int32_t levelMultiplier) {
    if (levelMultiplier != 0) return Item{};
    // Finishing level 4 yields the row with unlock level 5. Only the first matching row is
    // returned, so a second item sharing that level would go unreported.
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS)
        if (level == static_cast<int64_t>(currentLevel) + 1) return item;
    return Item{};
}

Tool ProgressUtils::GetToolsToUnlockOnLevel(int32_t currentLevel, int32_t levelMultiplier) {
    if (levelMultiplier != 0) return Tool{};
    // Goes by the table alone and does not ask whether the tool is still locked in the record.
    for (const auto& [tool, level] : Config::TOOL_UNLOCK_LEVELS)
        if (level == static_cast<int64_t>(currentLevel) + 1) return tool;
    return Tool{};
}

// ---- Next locked tool --------------------------------------------------------------------------

std::pair<Tool, int32_t> ProgressUtils::GetNextToolToUnlock(ToolFamily family) {
    // The index returned counts rows of all families together, so it can be used on the table
    // directly but is not the tool's position within its family.
    const auto& rows = Config::TOOL_UNLOCK_LEVELS;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Tool& tool = rows[i].first;
        if (tool.Family() == family && IsLocked(tool)) return {tool, static_cast<int32_t>(i)};
    }
    return NoToolLeft(family);
}

std::pair<Tool, int32_t> ProgressUtils::GetNextToolToUnlockFromLast(ToolFamily family) {
    const auto& rows = Config::TOOL_UNLOCK_LEVELS;
    // The test reads i before lowering it, so the body sees size - 1 down to 0. A condition of i
    // >= 0 would never fail, as size_t cannot be negative.
    for (size_t i = rows.size(); i-- > 0;) {
        const Tool& tool = rows[i].first;
        if (tool.Family() == family && IsLocked(tool)) return {tool, static_cast<int32_t>(i)};
    }
    return NoToolLeft(family);
}

std::pair<Tool, int32_t> ProgressUtils::GetNextRandomToolToUnlock(ToolFamily family) {
    // Locked tools of the family in table order, with their row index.
    std::vector<std::pair<Tool, int32_t>> available;
    const auto& rows = Config::TOOL_UNLOCK_LEVELS;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Tool& tool = rows[i].first;
        if (tool.Family() == family && IsLocked(tool)) available.emplace_back(tool, static_cast<int32_t>(i));
    }
    // Must come before the draw: an empty list has no index to pick, and leaving here consumes no
    // random number.
    if (available.empty()) return NoToolLeft(family);
    // The pick is used as an index unchanged, so this relies on Range excluding its upper bound:
    // three locked tools need 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(available.size()));
    return available[static_cast<size_t>(pick)];
}

std::pair<Tool, int32_t> ProgressUtils::GetNextFillerToUnlock() { return GetNextToolToUnlock(ToolFamily::Filer); }
std::pair<Tool, int32_t> ProgressUtils::GetNextStickerToUnlock() { return GetNextToolToUnlock(ToolFamily::Sticker); }
std::pair<Tool, int32_t> ProgressUtils::GetNextMachineToUnlock() { return GetNextToolToUnlock(ToolFamily::Machine); }

std::pair<Tool, int32_t> ProgressUtils::GetNextStickerToUnlockFromLast() {
    return GetNextToolToUnlockFromLast(ToolFamily::Sticker);
}
std::pair<Tool, int32_t> ProgressUtils::GetNextMachineToUnlockFromLast() {
    return GetNextToolToUnlockFromLast(ToolFamily::Machine);
}

// Each call draws again, so a caller that needs the same tool twice has to keep the returned pair.
std::pair<Tool, int32_t> ProgressUtils::GetNextRandomFillerToUnlock() {
    return GetNextRandomToolToUnlock(ToolFamily::Filer);
}
std::pair<Tool, int32_t> ProgressUtils::GetNextRandomStickerToUnlock() {
    return GetNextRandomToolToUnlock(ToolFamily::Sticker);
}
std::pair<Tool, int32_t> ProgressUtils::GetNextRandomMachineToUnlock() {
    return GetNextRandomToolToUnlock(ToolFamily::Machine);
}

// ---- Rewards -----------------------------------------------------------------------------------

int32_t ProgressUtils::GetVipLevelReward() {
    const Progress& p = Progress::Instance();
    // 8925 is 105 × 85, one full cycle's worth of the per-level step. One completed cycle and a
    // VIP level of 2 give 8925 + 170 + 115 = 9210. The casts come before the multiplications,
    // because about 240,000 cycles would already exceed 32 bits.
    return ClampToInt32(static_cast<int64_t>(p.LevelMultiplier()) * 8925 +
                        static_cast<int64_t>(p.CurrentVipLevel()) * 85 + 115);
}

// ---- Names and accessory buttons ---------------------------------------------------------------

std::string_view ProgressUtils::GetLocalisationKey(std::string_view item) {
    // Indexed by the enum's numeric value, so the keys must stand in the order of NailShape, and
    // those of the next table in the order of Powder. The asserts below compare only the counts
    // and would not notice two swapped keys.
    static constexpr std::array<std::string_view, 7> kNailKeys{
        "oval", "stiletto", "coffin", "lipstick", "mountain_peak", "edge", "stiletto_square"};
    static constexpr std::array<std::string_view, 13> kPowderKeys{
        "peach",         "pink",          "lavender",    "pastel_blue",  "copper_glitter", "neon_yellow", "pink_ombre",
        "diamond_black", "classic_white", "midnight_blue", "astral_pink", "green_escape",  "beach_vibe"};
    static_assert(kNailKeys.size() == EnumNames<NailShape>::kNames.size());
    static_assert(kPowderKeys.size() == EnumNames<Powder>::kNames.size());
    // Nail shapes are tried first, so a name present in both enums would get the nail key.
    if (auto shape = EnumFromName<NailShape>(item)) return kNailKeys[static_cast<size_t>(*shape)];
    if (auto powder = EnumFromName<Powder>(item)) return kPowderKeys[static_cast<size_t>(*powder)];
    return {};
}

std::string ProgressUtils::GetLocalisedName(std::string_view item) {
    std::string_view key = GetLocalisationKey(item);
    if (key.empty()) {
        DebugLogger::Log(kProgressUtilsClass, "GetLocalisedName", "unknown item", item);
        return {};
    }
    return LocalizationLookup::Get(std::string(key));
}

std::string ProgressUtils::GetLocalisedName(const Item& item) {
    // Returning here keeps an empty item from being logged as an unknown one.
    if (!item.IsValid()) return {};
    return GetLocalisedName(item.Name());
}

Accessory ProgressUtils::GetAccessoryRequestID(std::string_view txt_id) {
    // Button texts are plain numbers; blanks around them are tolerated.
    const auto first = txt_id.find_first_not_of(" \t\r\n");
    const auto last = txt_id.find_last_not_of(" \t\r\n");
    std::string_view digits = first == std::string_view::npos ? std::string_view{} : txt_id.substr(first, last - first + 1);
    // std::from_chars accepts a minus sign but not a plus, so one leading plus is removed by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses trailing characters: "7a" parses as 7 but stops before the a. A number
    // too large for 64 bits is caught through `ec`.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        DebugLogger::Log(kProgressUtilsClass, "GetAccessoryRequestID: not a number", "txt_id", txt_id);
        return Accessory::None;
    }
    // A number without a button, such as -1 or 22, gives None without a log entry, unlike text
    // that is no number.
    if (number < 0 || number >= static_cast<int64_t>(accessoryIDs.size())) return Accessory::None;
    return accessoryIDs[static_cast<size_t>(number)];
}

int32_t ProgressUtils::GetAccessoryKey(Accessory accessory) {
    // The reverse of the table lookup in GetAccessoryRequestID: Request1 gives 4, and None gives 0
    // because entry 0 is None. A result of 0 therefore does not tell None from an accessory that
    // has no button.
    for (size_t i = 0; i < accessoryIDs.size(); ++i)
        if (accessoryIDs[i] == accessory) return static_cast<int32_t>(i);
    return 0;
}
