/*
 * Keeps the player's record in memory, mirrors it as one JSON text in PlayerPrefs and answers
 * questions derived from it. Construction loads the record, repairs what is out of range and sets
 * unreadable text aside. From then on each setter writes its field and saves the whole record at
 * once, raising an event where one is tied to the field. Unlock flags for tools live beside the
 * record under their own keys and are merged into the claimed lists on request. The queries
 * combine the record with the tables in Config and the rules in ProgressUtils, and change nothing.
 */
#include "game/progress/Progress.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/DebugLogger.h"
#include "game/base/Saturating.h"

namespace {

constexpr const char* kProgressClass = "Progress";

// Linear search; the claimed lists hold at most a handful of tool ids.
bool Contains(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Index of the first row of `rows` whose first member equals `key`; none when absent.
template <class Rows, class Key>
std::optional<size_t> FindRow(const Rows& rows, const Key& key) {
    // Returns the position rather than the row, so a caller can index the same table with it and
    // read the unlock level.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == key) return i;
    return std::nullopt;
}

// `out` comes in by value holding the fallback colours. A text that does not parse leaves its
// colour as it was, so one bad half does not spoil the other.
StencilGradientColor ToGradient(std::pair<std::string_view, std::string_view> hex, StencilGradientColor out) {
    if (auto c = ParseHtmlColor(hex.first)) out.top_color = *c;
    if (auto c = ParseHtmlColor(hex.second)) out.bottom_color = *c;
    return out;
}

}  // namespace

Progress& Progress::Instance() { return engine::Single<Progress>::Get(); }

// Loading in the constructor means the record is filled before a caller can read or save it.
Progress::Progress() { Load(); }

// ---- Load and save -----------------------------------------------------------------------------

void Progress::Load() {
    const std::string key = PROGRESS_KEY;
    // A missing key is an ordinary first start: a fresh record, with no error logged and nothing
    // set aside.
    if (!engine::PlayerPrefs::HasKey(key)) {
        DebugLogger::Log(kProgressClass, "Load -> no stored progress; fresh record");
        mData = ProgressData{};
        return;
    }
    // The store keeps integers and strings; a record is always a string. Two different defaults
    // tell a stored integer (which answers both defaults) from a stored string.
    const std::string text = engine::PlayerPrefs::GetString(key, "\x01");
    // A stored integer answers "\x01" to the first call and "\x02" to the second, so it is not a
    // string. A stored text that happens to be "\x01" answers "\x01" both times and still counts
    // as a string.
    const bool isString = !(text == "\x01" && engine::PlayerPrefs::GetString(key, "\x02") == "\x02");
    std::string problem;
    std::vector<std::string> replaced;
    std::optional<ProgressData> loaded;
    std::string found = text;
    if (isString) {
        loaded = ProgressData::FromJson(text, &problem, &replaced);
    } else {
        // The integer is turned into its decimal text so that KeepAside can store it like any
        // other unreadable record.
        found = std::to_string(engine::PlayerPrefs::GetInt(key));
        problem = "an integer instead of a text";
    }
    if (loaded) {
        mData = std::move(*loaded);
        // Repairs happen in memory only. The stored text stays as it was until the next Save,
        // which overwrites it with the repaired record.
        BringIntoRange();
        DebugLogger::Log(kProgressClass, "Load", "currentLevel", mData.currentLevel);
        // An empty list means each member was read, so there is nothing to set aside or report.
        if (replaced.empty()) return;
        // One bad member costs only itself: the rest of the record stands.
        mKeptAsideKey = KeepAside(found);
        std::string names;
        for (auto& n : replaced) names += (names.empty() ? "" : ", ") + n;
        engine::Log::Error("Lumo:: Progress:: Load -> some stored members could not be read (" + problem +
                           "); fresh values for: " + names + "; everything else is kept; the stored text is kept under \"" +
                           mKeptAsideKey + "\"");
        return;
    }
    mData = ProgressData{};
    // The copy must be made during loading, because the first setter called afterwards saves over
    // PROGRESS_KEY and the old text would be gone.
    mKeptAsideKey = KeepAside(found);
    engine::Log::Error("Lumo:: Progress:: Load -> the stored progress could not be read (" + problem +
                       "); starting from a fresh record; the stored text is kept under \"" + mKeptAsideKey + "\"");
}

// Stores an unreadable text under a key of its own and returns that key. If the same damaged
// record is met at several starts, the search finds the earlier copy and returns its key, so
// copies do not pile up.
std::string Progress::KeepAside(const std::string& text) {
    // The first free key, unless an earlier start already kept this very text.
    for (int n = 1;; ++n) {
        // The first key has no suffix and later ones count from 2: the plain key, then "_2", then
        // "_3".
        std::string key = n == 1 ? std::string(BROKEN_PROGRESS_KEY) : std::string(BROKEN_PROGRESS_KEY) + "_" + std::to_string(n);
        if (!engine::PlayerPrefs::HasKey(key)) {
            engine::PlayerPrefs::SetString(key, text);
            return key;
        }
        if (engine::PlayerPrefs::GetString(key, "\x01") == text) return key;
    }
}

void Progress::BringIntoRange() {
    // What no build writes (a hand-edited or damaged record) is read as the nearest value that
    // makes sense, so no sum overflows, no level costs coins and the hub always has a customer.
    auto clamp = [](const char* name, int32_t& field, int64_t lo, int64_t hi) {
        if (field >= lo && field <= hi) return;
        const int32_t was = field;
        // The bounds are 64-bit but lie within int32_t, so the cast back loses nothing. A
        // currentLevel of 200 becomes 105 and one of -4 becomes 1.
        field = static_cast<int32_t>(std::clamp<int64_t>(field, lo, hi));
        engine::Log::Error("Lumo:: Progress:: Load -> " + std::string(name) + " = " + std::to_string(was) + " is outside " +
                           std::to_string(lo) + ".." + std::to_string(hi) + "; read as " + std::to_string(field));
    };
    constexpr int64_t kInt = std::numeric_limits<int32_t>::max();
    // The upper bound is the largest int32_t, so only a negative balance is changed here.
    clamp("currency", mData.currency, 0, kInt);
    clamp("currentLevel", mData.currentLevel, 1, Config::TOTAL_LEVELS);
    clamp("currentMiniLevel", mData.currentMiniLevel, 0, kMaxCounter);
    clamp("currentVipLevel", mData.currentVipLevel, 0, kMaxVipLevels);
    clamp("level_multiplier", mData.level_multiplier, 0, kMaxCycles);
    clamp("last_levelof_character_spawn", mData.last_levelof_character_spawn, 0, Config::TOTAL_LEVELS);
    clamp("filerLevel", mData.filerLevel, 1, kMaxCounter);
    clamp("stickerLevel", mData.stickerLevel, 1, kMaxCounter);
    clamp("machineLevel", mData.machineLevel, 1, kMaxCounter);
    // Salon levels count from 1 and the enumerations hold one member per stage, so the member
    // count is also the highest level.
    clamp("interiorLevel", mData.interiorLevel, 1, static_cast<int64_t>(EnumNames<Interior>::kNames.size()));
    clamp("wallLevel", mData.wallLevel, 1, static_cast<int64_t>(EnumNames<Wall>::kNames.size()));
    clamp("floorLevel", mData.floorLevel, 1, static_cast<int64_t>(EnumNames<Floor>::kNames.size()));
    clamp("marble_paint_progress", mData.marble_paint_progress, 0, kMaxCounter);
    clamp("selected_level_in_poslishing", mData.selected_level_in_poslishing, 0, 4);
    clamp("selectedFiler", mData.selectedFiler, 1, ToolCount(ToolFamily::Filer));
    clamp("selectedSticker", mData.selectedSticker, 1, ToolCount(ToolFamily::Sticker));
    clamp("selectedMachine", mData.selectedMachine, 1, ToolCount(ToolFamily::Machine));
    // The claimed lists are sets: each id once, and only ids of real tools, in the order first stored.
    for (ToolFamily family : {ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine}) {
        // A reference into the record, so the assignment at the end of the loop replaces the
        // stored list itself.
        std::vector<int32_t>& list = UnlockedTools(family);
        std::vector<int32_t> kept;
        for (int32_t id : list)
            if (id >= 1 && id <= ToolCount(family) && !Contains(kept, id)) kept.push_back(id);
        // `kept` is the list with entries left out, so equal sizes mean nothing was dropped. For
        // example {2, 1, 2, 0} becomes {2, 1} and is reported as 2 ids.
        if (kept.size() == list.size()) continue;
        engine::Log::Error("Lumo:: Progress:: Load -> the claimed " + std::string(ToString(family)) + " ids held " +
                           std::to_string(list.size() - kept.size()) + " repeated or unknown id(s); read once each");
        list = std::move(kept);
    }
}

// Writes the complete record each time, so changes made directly to a list or field are carried
// along by whichever save comes next.
void Progress::Save() { engine::PlayerPrefs::SetString(PROGRESS_KEY, mData.ToJson()); }

// Save only hands the text to the preference store; this also calls the store's own Save.
void Progress::SaveNow() {
    Save();
    engine::PlayerPrefs::Save();
}

void Progress::AddCurrency(int64_t amount) {
    // The sum is made in 64 bits and then limited, so it cannot wrap at the int32_t edge. With 50
    // coins, an amount of -80 leaves 0; near the maximum the balance stops at 2147483647.
    SetCurrency(ClampToInt32(std::clamp<int64_t>(static_cast<int64_t>(mData.currency) + amount, 0, std::numeric_limits<int32_t>::max())));
}

// Hides coins from the shown amount without touching the balance, which already includes them.
// With 300 coins, holding 120 makes ShownCurrency 180; ShowHeldCoins(50) then makes it 230.
void Progress::HoldCoinsFromDisplay(int64_t amount) {
    if (amount <= 0) return;
    mCoinsOnTheWay += amount;
    // The balance has not changed, but the shown amount has, so listeners must read it again.
    OnCurrencyChanged.Raise();
}

void Progress::ShowHeldCoins(int64_t amount) {
    if (amount <= 0 || mCoinsOnTheWay <= 0) return;
    // Releasing more than is held stops at zero; otherwise the held amount would turn negative and
    // ShownCurrency would exceed the real balance.
    mCoinsOnTheWay -= std::min(amount, mCoinsOnTheWay);
    OnCurrencyChanged.Raise();
}

int32_t Progress::ShownCurrency() const {
    // Spending while coins are held can bring the balance below the held amount: 40 coins with 120
    // held would show -80, so 0 is shown instead.
    return ClampToInt32(std::max<int64_t>(0, static_cast<int64_t>(mData.currency) - mCoinsOnTheWay));
}

// ---- Setters -----------------------------------------------------------------------------------

template <class T>
void Progress::SetField(std::string_view property, T& field, T value, engine::Event<>* changed) {
    // The order is assign, save, then raise, so a listener reads the new value and finds it
    // already stored. There is no test for an unchanged value: setting the same value again saves
    // and raises again.
    DebugLogger::Log(kProgressClass, property, "value", value);
    field = value;
    Save();
    if (changed) changed->Raise();
}

// Works in the opposite order to SetField: the event runs before the field is written, and only
// when the level rises. An equal or lower level is saved silently.
void Progress::SetToolLevelField(std::string_view property, int32_t& field, int32_t value) {
    DebugLogger::Log(kProgressClass, property, "value", value);
    // Listeners see the old level while the event runs.
    if (value > field) OnToolsUpgraded.Raise();
    field = value;
    Save();
}

void Progress::SetCurrency(int32_t value) { SetField("Currency", mData.currency, value, &OnCurrencyChanged); }

void Progress::SetCurrentLevel(int32_t value) {
    // The milestone is derived from the current level, so it has to be read before the write to be
    // compared afterwards. Level listeners run first, then milestone listeners, and the latter
    // only if the milestone really moved.
    const int32_t milestoneBefore = CurrentMilestone();
    SetField("CurrentLevel", mData.currentLevel, value, &OnCurrentLevelChanged);
    if (CurrentMilestone() != milestoneBefore) OnCurrentMilestoneChanged.Raise();
}

void Progress::SetCurrentVipLevel(int32_t value) {
    SetField("CurrentVipLevel", mData.currentVipLevel, value, nullptr);
}
void Progress::SetCurrentLayeredNailLevel(int32_t value) {
    SetField("CurrentLayeredNailLevel", mData.currentLayeredNailLevel, value, nullptr);
}
void Progress::SetCurrentMiniLevel(int32_t value) {
    SetField("CurrentMiniLevel", mData.currentMiniLevel, value, nullptr);
}
// OverallLevel, GetInstaLikes and the unlock queries read this value; any non-zero value unlocks
// each item and tool listed in the tables.
void Progress::SetLevelMultiplier(int32_t value) {
    SetField("LevelMultiplier", mData.level_multiplier, value, nullptr);
}
void Progress::SetLastLevelOfCharacterSpawn(int32_t value) {
    SetField("LastLevelOfCharacterSpawn", mData.last_levelof_character_spawn, value, nullptr);
}
// Interior, wall and floor share OnSalonUpgraded, which carries no argument, so a listener has to
// read the three levels to learn what changed.
void Progress::SetInteriorLevel(int32_t value) {
    SetField("InteriorLevel", mData.interiorLevel, value, &OnSalonUpgraded);
}
void Progress::SetWallLevel(int32_t value) { SetField("WallLevel", mData.wallLevel, value, &OnSalonUpgraded); }
void Progress::SetFloorLevel(int32_t value) { SetField("FloorLevel", mData.floorLevel, value, &OnSalonUpgraded); }
// The three tool levels go through SetToolLevelField, whose event must run while the old level is
// still readable.
void Progress::SetFilerLevel(int32_t value) { SetToolLevelField("FilerLevel", mData.filerLevel, value); }
void Progress::SetStickerLevel(int32_t value) { SetToolLevelField("StickerLevel", mData.stickerLevel, value); }
void Progress::SetMachineLevel(int32_t value) { SetToolLevelField("MachineLevel", mData.machineLevel, value); }
// The id is stored as given. ClaimTool checks its range before coming here, and loading limits
// whatever was stored.
void Progress::SetSelectedFiler(int32_t toolId) {
    SetField("SelectedFiler", mData.selectedFiler, toolId, nullptr);
}
void Progress::SetSelectedSticker(int32_t toolId) {
    SetField("SelectedSticker", mData.selectedSticker, toolId, nullptr);
}
void Progress::SetSelectedMachine(int32_t toolId) {
    SetField("SelectedMachine", mData.selectedMachine, toolId, nullptr);
}
void Progress::SetIsStencilStep(bool value) { SetField("IsStencilStep", mData.isStencilStep, value, nullptr); }
void Progress::SetIsAccessoriesStep(bool value) {
    SetField("IsAccessoriesStep", mData.isAccessoriesStep, value, nullptr);
}
void Progress::SetIS_VIP_LEVEL(bool value) { SetField("IS_VIP_LEVEL", mData.isVipLevel, value, nullptr); }
void Progress::SetIS_VIP_SPAWNED(bool value) { SetField("IS_VIP_SPAWNED", mData.isVipSpawned, value, nullptr); }
void Progress::SetIS_VIP_PROGRESS(bool value) { SetField("IS_VIP_PROGRESS", mData.isVipProgres, value, nullptr); }
void Progress::SetIS_LayeredNails_LEVEL(bool value) {
    SetField("IS_LayeredNails_LEVEL", mData.isLayeredNailsLevel, value, nullptr);
}
void Progress::SetIS_LayeredNails_SPAWNED(bool value) {
    SetField("IS_LayeredNails_SPAWNED", mData.isLayeredNailsSpawned, value, nullptr);
}
void Progress::SetIS_LayeredNails_PROGRESS(bool value) {
    SetField("IS_LayeredNails_PROGRESS", mData.isLayeredNailsProgres, value, nullptr);
}
void Progress::SetHapticsStatus(bool value) {
    SetField("HapticsStatus", mData.isHapticsOn, value, &OnHapticsChanged);
}
void Progress::SetSoundStatus(bool value) { SetField("SoundStatus", mData.isSoundOn, value, &OnSoundChanged); }
void Progress::SetSFXStatus(bool value) { SetField("SFXStatus", mData.isSFXOn, value, &OnSFXChanged); }
void Progress::SetMarblePaintProgress(int32_t value) {
    SetField("MarblePaintProgress", mData.marble_paint_progress, value, nullptr);
}
void Progress::SetIsMarbleAvailable(bool value) {
    SetField("IsMarbleAvailable", mData.is_marbleAvailable, value, nullptr);
}
void Progress::SetSelectedLevelInPolishing(int32_t value) {
    SetField("SelectedLevelInPolishing", mData.selected_level_in_poslishing, value, nullptr);
}

// ---- Tools by family ---------------------------------------------------------------------------

std::vector<int32_t>& Progress::UnlockedTools(ToolFamily family) {
    // Returns the list inside the record, not a copy, so a caller that changes it must also bring
    // about a Save.
    switch (family) {
        case ToolFamily::Filer: return mData.unlocked_filers;
        case ToolFamily::Sticker: return mData.unlocked_stickers;
        case ToolFamily::Machine: return mData.unlocked_machines;
    }
    // Reached only by a value cast from outside the enumeration; a reference has to refer to
    // something, so the filers' list is returned.
    return mData.unlocked_filers;
}

const std::vector<int32_t>& Progress::UnlockedTools(ToolFamily family) const {
    // The cast only lets both versions share one switch: the non-const one picks a list and
    // modifies nothing, and the result is const again on return.
    return const_cast<Progress*>(this)->UnlockedTools(family);
}

bool Progress::IsToolClaimed(ToolFamily family, int32_t toolId) const {
    return Contains(UnlockedTools(family), toolId);
}

int32_t Progress::ToolLevel(ToolFamily family) const {
    switch (family) {
        case ToolFamily::Filer: return mData.filerLevel;
        case ToolFamily::Sticker: return mData.stickerLevel;
        case ToolFamily::Machine: return mData.machineLevel;
    }
    // Levels start at 1, so 0 marks a family outside the enumeration.
    return 0;
}

void Progress::SetToolLevel(ToolFamily family, int32_t value) {
    // Goes through the named setters rather than the fields so that the upgrade event and the save
    // take place. A family outside the enumeration changes nothing.
    switch (family) {
        case ToolFamily::Filer: SetFilerLevel(value); return;
        case ToolFamily::Sticker: SetStickerLevel(value); return;
        case ToolFamily::Machine: SetMachineLevel(value); return;
    }
}

int32_t Progress::SelectedTool(ToolFamily family) const {
    switch (family) {
        case ToolFamily::Filer: return mData.selectedFiler;
        case ToolFamily::Sticker: return mData.selectedSticker;
        case ToolFamily::Machine: return mData.selectedMachine;
    }
    return 0;
}

void Progress::SetSelectedTool(ToolFamily family, int32_t toolId) {
    switch (family) {
        case ToolFamily::Filer: SetSelectedFiler(toolId); return;
        case ToolFamily::Sticker: SetSelectedSticker(toolId); return;
        case ToolFamily::Machine: SetSelectedMachine(toolId); return;
    }
}

// Claims a tool by whichever of the four steps the caller switches on. An id outside the family is
// logged and refused before any step runs, so a bad id leaves no partial claim.
void Progress::ClaimTool(ToolFamily family, int32_t toolId, ClaimSteps steps) {
    if (toolId < 1 || toolId > ToolCount(family)) {
        DebugLogger::Log(kProgressClass, std::string("ClaimTool: no such ") + std::string(ToString(family)), "toolId", toolId);
        return;
    }
    DebugLogger::Log(kProgressClass, std::string("ClaimTool ") + std::string(ToString(family)), "toolId", toolId);
    // Comes first, so listeners of OnToolsUpgraded see both the old tool level and a claimed list
    // without the new tool. The save made here does not yet hold the new id.
    if (steps.raiseToolLevel) SetToolLevel(family, ToolLevel(family) + 1);
    // The check keeps the list a set, so claiming the same tool twice adds its id once. This
    // changes memory only.
    if (steps.addToClaimedList && !IsToolClaimed(family, toolId)) UnlockedTools(family).push_back(toolId);
    // The flag is a separate preference outside the JSON record, and RebuildClaimedToolsFromFlags
    // can restore the claim from it.
    if (steps.setUnlockFlag) engine::PlayerPrefs::SetInt(UnlockFlagKey(family, toolId), 1);
    if (steps.equip) SetSelectedTool(family, toolId);  // saves, and with it the appended list
    else if (steps.addToClaimedList) Save();
}

void Progress::ClaimTool(const Tool& tool, ClaimSteps steps) {
    auto family = tool.Family();
    // A Tool that names nothing has no family, so there is no list or level to work on.
    if (!family) {
        DebugLogger::Log(kProgressClass, "ClaimTool: no tool given");
        return;
    }
    ClaimTool(*family, tool.Id(), steps);
}

// Merges the unlock flags into the claimed lists. It only adds: an id that is in a list but has no
// flag stays. Nothing is saved here, so the additions reach the store with the next Save.
void Progress::RebuildClaimedToolsFromFlags() {
    // Tool 1 of each family is flagged first, so the loop below puts it into the list even on a
    // first start.
    for (ToolFamily family : {ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine})
        engine::PlayerPrefs::SetInt(UnlockFlagKey(family, 1), 1);
    for (ToolFamily family : {ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine}) {
        // New ids go to the end, so the stored order is kept: {1, 3} with flags on 1, 2 and 3
        // becomes {1, 3, 2}.
        auto& list = UnlockedTools(family);
        // Only ids the list lacks, so the record does not grow at every start (a stored list
        // that repeated an id was read with each id once).
        for (int id = 1; id <= ToolCount(family); ++id)
            if (engine::PlayerPrefs::GetInt(UnlockFlagKey(family, id)) == 1 && !Contains(list, id)) list.push_back(id);
    }
}

// ---- Derived values ----------------------------------------------------------------------------

int32_t Progress::OverallLevel() const {
    // Counts levels across cycles, where currentLevel starts over after 105. Level 7 with a
    // multiplier of 2 gives 7 + 210 = 217. The product is made in 64 bits and limited at the end.
    return ClampToInt32(static_cast<int64_t>(mData.currentLevel) +
                        static_cast<int64_t>(Config::TOTAL_LEVELS) * mData.level_multiplier);
}

int32_t Progress::CurrentMilestone() const { return ProgressUtils::GetMilestoneFromLevel(OverallLevel()); }

bool Progress::CanAfford(int32_t price) const { return mData.currency >= price; }

int32_t Progress::GetInstaLikes() const {
    // 5250 is 105 levels at 50 likes each, so the count goes on evenly into a new cycle: level 105
    // of the first gives 5500 and level 1 of the second gives 5550.
    return ClampToInt32(static_cast<int64_t>(mData.level_multiplier) * 5250 +
                        static_cast<int64_t>(mData.currentLevel) * 50 + 250);
}

int32_t Progress::GetUpgradePrice(int32_t currentUpgradeLevel, std::span<const int> prices) {
    // Without this, the last index would be -1 and the clamp below would get an upper bound
    // smaller than its lower one.
    if (prices.empty()) return 0;
    const int64_t last = static_cast<int64_t>(prices.size()) - 1;
    // Upgrade levels count from 1 and prices from 0. With the interior prices, level 1 costs 110
    // and level 4 costs 1400; level 6 keeps 1400, and a level below 1 takes the first price.
    const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(currentUpgradeLevel) - 1, 0, last);
    return prices[static_cast<size_t>(index)];
}

int32_t Progress::GetInteriorPrice() const { return GetUpgradePrice(mData.interiorLevel, Config::INTERIOR_PRICES); }
int32_t Progress::GetWallPrice() const { return GetUpgradePrice(mData.wallLevel, Config::WALL_PRICES); }
int32_t Progress::GetFloorPrice() const { return GetUpgradePrice(mData.floorLevel, Config::FLOOR_PRICES); }

// ---- Queries -----------------------------------------------------------------------------------

ItemStatus Progress::GetItemStatus(const Item& item) const {
    auto row = FindRow(Config::ITEM_UNLOCK_LEVELS, item);
    // Nothing, or an item without a table row, has no unlock level and stays Locked.
    if (!item.IsValid() || !row) return ItemStatus::Locked;
    const int level = Config::ITEM_UNLOCK_LEVELS[*row].second;
    // currentLevel falls back to 1 when a cycle ends, so the multiplier test keeps earlier
    // unlocks. Lavender, listed at 5, is locked at level 4 of the first cycle and unlocked at
    // level 4 of the second.
    return mData.currentLevel >= level || mData.level_multiplier != 0 ? ItemStatus::Unlocked : ItemStatus::Locked;
}

ItemStatus Progress::GetNailShapeStatus(NailShape nailShape) const {
    DebugLogger::Log(kProgressClass, "GetNailShapeStatus", "nailShape", DescribeEnum(nailShape));
    return GetItemStatus(Item(nailShape));
}

ItemStatus Progress::GetPowderStatus(Powder powder) const {
    DebugLogger::Log(kProgressClass, "GetPowderStatus", "powder", DescribeEnum(powder));
    return GetItemStatus(Item(powder));
}

ItemStatus Progress::GetToolStatus(const Tool& tool) const {
    auto family = tool.Family();
    if (!family) return ItemStatus::Locked;
    // The count of the family's rows up to and including the tool's row is its tool id.
    int32_t count = 0;
    for (const auto& [rowTool, level] : Config::TOOL_UNLOCK_LEVELS) {
        // Rows of the three families are interleaved, so only the matching family's rows are
        // counted.
        if (rowTool.Family() != family) continue;
        ++count;
        if (rowTool == tool) {
            // A claimed tool is available even below its level. StickerD is the fourth sticker
            // row, so id 4 in the claimed list unlocks it before level 6. Reordering a family's
            // rows would change which id is tested here.
            const bool available = IsToolClaimed(*family, count) || mData.currentLevel >= level ||
                                   mData.level_multiplier != 0;
            return available ? ItemStatus::Unlocked : ItemStatus::Locked;
        }
    }
    // The tool has a family but no row in the table.
    return ItemStatus::Locked;
}

ItemStatus Progress::GetFilerStatus(Filing filing) const {
    DebugLogger::Log(kProgressClass, "GetFilerStatus", "filing", DescribeEnum(filing));
    return GetToolStatus(Tool(filing));
}

ItemStatus Progress::GetStickerStatus(Sticker sticker) const {
    DebugLogger::Log(kProgressClass, "GetStickerStatus", "sticker", DescribeEnum(sticker));
    return GetToolStatus(Tool(sticker));
}

ItemStatus Progress::GetMachineStatus(Machine machine) const {
    DebugLogger::Log(kProgressClass, "GetMachineStatus", "machine", DescribeEnum(machine));
    return GetToolStatus(Tool(machine));
}

namespace {
template <class Rows, class Key>
int32_t UnlockMilestone(const Rows& rows, const Key& key) {
    auto row = FindRow(rows, key);
    // The tables hold levels from 1 up, and the milestone is worked out from them; 0 stands for a
    // key with no row.
    return row ? ProgressUtils::GetMilestoneFromLevel(rows[*row].second) : 0;
}
}  // namespace

// Despite the name, this and the four queries after it return the milestone in which the unlock
// level falls, not the level itself.
int32_t Progress::GetNailUnlockAtLevel(NailShape nailShape) const {
    DebugLogger::Log(kProgressClass, "GetNailUnlockAtLevel", "nailShape", DescribeEnum(nailShape));
    return UnlockMilestone(Config::ITEM_UNLOCK_LEVELS, Item(nailShape));
}

int32_t Progress::GetPowderUnlockAtLevel(Powder powder) const {
    DebugLogger::Log(kProgressClass, "GetPowderUnlockAtLevel", "powder", DescribeEnum(powder));
    return UnlockMilestone(Config::ITEM_UNLOCK_LEVELS, Item(powder));
}

int32_t Progress::GetFilerUnlockAtLevel(Filing filing) const {
    DebugLogger::Log(kProgressClass, "GetFilerUnlockAtLevel", "filing", DescribeEnum(filing));
    return UnlockMilestone(Config::TOOL_UNLOCK_LEVELS, Tool(filing));
}

int32_t Progress::GetStickerUnlockAtLevel(Sticker sticker) const {
    DebugLogger::Log(kProgressClass, "GetStickerUnlockAtLevel", "sticker", DescribeEnum(sticker));
    return UnlockMilestone(Config::TOOL_UNLOCK_LEVELS, Tool(sticker));
}

int32_t Progress::GetMachineUnlockAtLevel(Machine machine) const {
    DebugLogger::Log(kProgressClass, "GetMachineUnlockAtLevel", "machine", DescribeEnum(machine));
    return UnlockMilestone(Config::TOOL_UNLOCK_LEVELS, Tool(machine));
}

UnlockInfo Progress::GetNextUnlockInfo(int32_t level) const {
    DebugLogger::Log(kProgressClass, "GetNextUnlockInfo", "level", level);
    UnlockInfo info;
    const int32_t lower = ProgressUtils::GetLevelOfLastItemUnlock(level);
    // The multiplier is passed along because the next item depends on the cycle as well as on the
    // level.
    auto [item, upper] = ProgressUtils::GetNextItemToUnlock(level, mData.level_multiplier);
    // With no item left to unlock there is no progress to show (the bar is hidden).
    if (item.IsValid() && lower < upper) {
        // `lower < upper` was tested above, so the span is at least 1 and the divisions below
        // cannot be by zero.
        const double span = static_cast<double>(upper) - lower;
        // Share of the way covered before the current level is played. With bounds 7 and 11, level
        // 9 gives 2 / 4 = 0.5.
        info.unlockProgressRatio = static_cast<float>((static_cast<double>(level) - lower) / span);
        // The same share once the current level is done: 3 / 4 = 0.75 for level 9, and exactly 1
        // at level 10, the last before the unlock.
        info.unlockDoneProgressRatio = static_cast<float>((static_cast<double>(level) - lower + 1) / span);
    }
    // The item and both bounds are filled in even when the ratios were left at their defaults, so
    // a caller can test nextItem for validity.
    info.nextItem = item;
    info.lower_bound = lower;
    info.upper_bound = upper;
    return info;
}

CustomerRequestColorMixTest Progress::GetNextCustomerRequestColorMixTest() const {
    // Level within the cycle, kept in range even for a level stored below 1.
    const int64_t rows = static_cast<int64_t>(Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC.size());
    // In C++ the remainder of a negative number is negative, hence the second step. Level 1 gives
    // row 0 and level 105 row 104; level 0 gives -1, then 104, instead of an index before the
    // table.
    const int64_t row = ((static_cast<int64_t>(mData.currentLevel) - 1) % rows + rows) % rows;
    const CustomerRequestColorMixTest& r = Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC[static_cast<size_t>(row)];
    auto yes = [](bool b) { return b ? "True" : "False"; };
    std::ostringstream os;
    os << "GetNextCustomerRequestColorMixTest -> nailShape = " << ToString(r.nailShape)
       << ", powder = " << ToString(r.powder) << ", stencilColor = " << ToString(r.stencilColor)
       << ", accessory = " << ToString(r.accessory) << ", isNailInRequest = " << yes(r.isNailInRequest)
       << ", isPowderInRequest = " << yes(r.isPowderInRequest)
       << ", isAccessoryInRequest = " << yes(r.isAccessoryInRequest)
       << ", isMixingColorRequest = " << yes(r.isMixingColorRequest);
    DebugLogger::Log(kProgressClass, os.str());
    return r;
}

StencilGradientColor Progress::GetStencilGradientColor(StencilColor color) const {
    DebugLogger::Log(kProgressClass, "GetStencilGradientColor", "color", DescribeEnum(color));
    // Starts from a default gradient, whose colours remain wherever a table text does not parse.
    return ToGradient(Config::ReturnStencilHexColor(color), StencilGradientColor{});
}

PowderGradientColor Progress::GetPowderGradientColor(Powder color) const {
    DebugLogger::Log(kProgressClass, "GetPowderGradientColor", "color", DescribeEnum(color));
    // Both gradient types have the same two colours, so the powder goes through the stencil type
    // to share ToGradient and is then copied over.
    StencilGradientColor g = ToGradient(Config::ReturnPowderHexColors(color), StencilGradientColor{});
    return PowderGradientColor{.top_color = g.top_color, .bottom_color = g.bottom_color};
}

NailTilingOffset Progress::GetTilingOffset(NailShape nailShape) const {
    DebugLogger::Log(kProgressClass, "GetTilingOffset", "nailShape", DescribeEnum(nailShape));
    const auto v = Config::ReturnNailTilingOffset(nailShape);
    // The table gives four bare floats, so this line fixes their meaning: tiling x and y first,
    // then offset x and y. An unknown shape arrives as four zeros.
    return NailTilingOffset{.tiling_x = v[0], .tiling_y = v[1], .offset_x = v[2], .offset_y = v[3]};
}
