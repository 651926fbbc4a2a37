// ProgressUtils: the progression rules over the content tables and the progress record:
// milestones of levels, item unlock progress, what a finished level unlocks, the next locked tool
// (in table order, from the last, at random), the VIP reward, localised item names and accessory
// button numbers. None of them changes the record. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/progress/Enums.h"
#include "game/progress/Item.h"
#include "game/progress/Tool.h"

// Class-wide rules; no instance.
struct ProgressUtils {
    ProgressUtils() = delete;

    // Accessory of each accessory button number (0 to 21); None where the button has no request.
    static constexpr std::array<Accessory, 22> accessoryIDs{
        Accessory::None,     Accessory::Request7, Accessory::None,     Accessory::None,      Accessory::Request1,
        Accessory::Request3, Accessory::Request9, Accessory::Request2, Accessory::None,      Accessory::None,
        Accessory::Request8, Accessory::None,     Accessory::None,     Accessory::None,      Accessory::Request6,
        Accessory::None,     Accessory::Request4, Accessory::None,     Accessory::None,      Accessory::Request5,
        Accessory::Request10, Accessory::None};

    // ---- Milestones ----------------------------------------------------------------------------
    // Milestone ("day", from 1) of a level: 1-3 → 1, 4-6 → 2, 7-10 → 3, 11-15 → 4, then 5 levels
    // each. Levels below 1 are milestone 1.
    static int32_t GetMilestoneFromLevel(int32_t level);
    // First level of a milestone: 1, 4, 7, 11, 16, 21, ... (1 for milestones below 2).
    static int32_t GetFirstLevelOfMilestone(int32_t milestone);
    // True when `level` is the last level of its milestone (3, 6, 10, 15, 20, ...).
    static bool IsLastLevelInMilestone(int32_t level);

    // ---- Item unlocks --------------------------------------------------------------------------
    // Level of the latest item unlock at or before `currentLevel` (1 before the first, 91 after the last).
    static int32_t GetLevelOfLastItemUnlock(int32_t currentLevel);
    // The next item unlocked after `currentLevel` and its level; in later cycles, or when none is
    // left, nothing with the last unlock level (91).
    static std::pair<Item, int32_t> GetNextItemToUnlock(int32_t currentLevel, int32_t levelMultiplier);
    // The item that becomes available once level `currentLevel` is finished (unlock level
    // currentLevel + 1), first cycle only; nothing otherwise.
    static Item GetItemToUnlockOnLevel(int32_t currentLevel, int32_t levelMultiplier);
    // The same for tools.
    static Tool GetToolsToUnlockOnLevel(int32_t currentLevel, int32_t levelMultiplier);

    // ---- Next locked tool (row index into Config::TOOL_UNLOCK_LEVELS; −1 when none is left) ----
    // First locked tool of the family in table order. With none left: the family's first tool, −1.
    static std::pair<Tool, int32_t> GetNextFillerToUnlock();
    static std::pair<Tool, int32_t> GetNextStickerToUnlock();
    static std::pair<Tool, int32_t> GetNextMachineToUnlock();
    // First locked tool walking from the last row (highest unlock level first).
    static std::pair<Tool, int32_t> GetNextStickerToUnlockFromLast();
    static std::pair<Tool, int32_t> GetNextMachineToUnlockFromLast();
    // A locked tool of the family drawn uniformly (engine::Random); no draw when none is left.
    static std::pair<Tool, int32_t> GetNextRandomFillerToUnlock();
    static std::pair<Tool, int32_t> GetNextRandomStickerToUnlock();
    static std::pair<Tool, int32_t> GetNextRandomMachineToUnlock();
    // The family forms of the three picks above.
    static std::pair<Tool, int32_t> GetNextToolToUnlock(ToolFamily family);
    static std::pair<Tool, int32_t> GetNextToolToUnlockFromLast(ToolFamily family);
    static std::pair<Tool, int32_t> GetNextRandomToolToUnlock(ToolFamily family);

    // ---- Rewards -------------------------------------------------------------------------------
    // Coins for a VIP level: 85 × (currentVipLevel + 105 × level_multiplier) + 115.
    static int32_t GetVipLevelReward();

    // ---- Names and accessory buttons -----------------------------------------------------------
    // Localised display text of a nail shape or powder member name ("Mountain_Peak"), through
    // LocalizationLookup; empty for a string that is no such member name.
    static std::string GetLocalisedName(std::string_view item);
    // Localised display text of an item's value; empty for nothing.
    static std::string GetLocalisedName(const Item& item);
    // The localisation key of a nail shape or powder member name ("mountain_peak"); empty if none.
    static std::string_view GetLocalisationKey(std::string_view item);
    // Accessory of a button's text read as a decimal number; None for numbers not in the map
    // and for text that is not a number.
    static Accessory GetAccessoryRequestID(std::string_view txt_id);
    // First button number showing `accessory`; 0 when none does (and for None).
    static int32_t GetAccessoryKey(Accessory accessory);
};
