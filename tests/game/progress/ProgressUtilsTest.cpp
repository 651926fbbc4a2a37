// Progression rules: milestones, statuses and unlock milestones, unlock progress, what a finished
// level unlocks, next locked tools, VIP reward, localised names and accessory button numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/LocalizationLookup.h"

namespace {

// Fixture for rules that read the Progress singleton. GoogleTest builds a new fixture object for
// each test, so each one starts with its own empty mStore, and TearDown clears the process-wide
// state a test leaves behind. Tests call At to choose a position, then either query the returned
// Progress or call the static ProgressUtils functions, which see the same position through the
// singleton.
class ProgressRules : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::UseStore(&mStore); }
    void TearDown() override {
        // Singletons go first, while mStore is still attached. The store is then detached because
        // it is a member of this fixture, and the global pointer would otherwise dangle once the
        // fixture is destroyed.
        engine::Singletons::DestroyAll();
        engine::PlayerPrefs::UseStore(nullptr);
        LocalizationLookup::SetProvider(nullptr);
    }
    // A fresh Progress at `level` of cycle `multiplier` + 1.
    Progress& At(int level, int multiplier = 0) {
        // The old instance is destroyed and the store emptied before Instance() is called, so
        // claims and levels from an earlier case can't leak in. This also invalidates any Progress
        // reference from a previous At call: take a new one each time.
        engine::Singletons::DestroyAll();
        mStore.DeleteAll();
        Progress& p = Progress::Instance();
        p.SetCurrentLevel(level);
        p.SetLevelMultiplier(multiplier);
        return p;
    }
    engine::PrefStore mStore;
};

}  // namespace

// ---- Milestones --------------------------------------------------------------------------------

TEST(Milestones, MilestoneOfLevel) {
    struct Case { int level, milestone; };
    // The first three milestones are irregular: levels 1-3, 4-6 and 7-10. From level 11 on, each
    // spans five levels, so 101-105 is milestone 22. Levels below 1 count as milestone 1.
    const Case cases[] = {{0, 1},   {1, 1},   {3, 1},   {4, 2},   {6, 2},    {7, 3},    {10, 3},  {11, 4},
                          {15, 4},  {16, 5},  {20, 5},  {21, 6},  {25, 6},   {26, 7},   {105, 22}, {106, 23},
                          {-7, 1},  {INT32_MIN, 1}};
    for (Case c : cases) EXPECT_EQ(ProgressUtils::GetMilestoneFromLevel(c.level), c.milestone) << c.level;
    // Only the sign is checked at the top of the range: arithmetic that overflowed while rounding
    // up could turn the milestone negative.
    EXPECT_GT(ProgressUtils::GetMilestoneFromLevel(INT32_MAX), 0);
}

TEST(Milestones, FirstLevelOfMilestone) {
    struct Case { int milestone, first; };
    // Milestone 4 starts at level 11 and later ones every five levels, so milestone 22 starts at
    // 11 + 18 * 5 = 101. Zero and negative milestones are clamped to level 1.
    const Case cases[] = {{1, 1}, {2, 4}, {3, 7}, {4, 11}, {5, 16}, {6, 21}, {7, 26}, {22, 101}, {23, 106},
                          {0, 1}, {-4, 1}};
    for (Case c : cases) EXPECT_EQ(ProgressUtils::GetFirstLevelOfMilestone(c.milestone), c.first) << c.milestone;
}

TEST(Milestones, FirstLevelsAndMilestonesAgreeOverManyLevels) {
    for (int level = 1; level <= 400; ++level) {
        int m = ProgressUtils::GetMilestoneFromLevel(level);
        // Together the two bounds say that a level lies in the half-open range from its own
        // milestone's first level to the next one's. Level 10 is in milestone 3, since 7 <= 10 <
        // 11.
        EXPECT_LE(ProgressUtils::GetFirstLevelOfMilestone(m), level) << level;
        EXPECT_GT(ProgressUtils::GetFirstLevelOfMilestone(m + 1), level) << level;
        // A level is last exactly when the following level has another milestone, so three
        // separate functions must change together if the milestone sizes do.
        EXPECT_EQ(ProgressUtils::IsLastLevelInMilestone(level), ProgressUtils::GetMilestoneFromLevel(level + 1) != m)
            << level;
    }
}

TEST(Milestones, LastLevelInMilestone) {
    for (int level : {3, 6, 10, 15, 20, 25, 105}) EXPECT_TRUE(ProgressUtils::IsLastLevelInMilestone(level)) << level;
    for (int level : {0, 1, 4, 11, 104, 106, -3}) EXPECT_FALSE(ProgressUtils::IsLastLevelInMilestone(level)) << level;
    // The largest int has no successor, so the answer must not depend on computing level + 1.
    EXPECT_FALSE(ProgressUtils::IsLastLevelInMilestone(INT32_MAX));
}

// ---- Statuses and unlock milestones ------------------------------------------------------------

TEST_F(ProgressRules, ItemStatusAcrossTheFirstAndSecondCycle) {
    struct Case { Item item; int level, multiplier; ItemStatus status; };
    // Pairs of rows straddle a threshold to show that an item opens on its unlock level itself:
    // Beach_Vibe is locked at 90 and unlocked at 91. A multiplier of 1 or more opens items
    // regardless of level.
    const Case cases[] = {
        {Item(NailShape::Oval), 1, 0, ItemStatus::Unlocked},
        {Item(Powder::Peach), 1, 0, ItemStatus::Unlocked},
        {Item(Powder::Pink), 1, 0, ItemStatus::Unlocked},
        {Item(NailShape::Stiletto), 1, 0, ItemStatus::Locked},
        {Item(NailShape::Stiletto), 2, 0, ItemStatus::Locked},
        {Item(NailShape::Stiletto), 3, 0, ItemStatus::Unlocked},
        {Item(Powder::Beach_Vibe), 90, 0, ItemStatus::Locked},
        {Item(Powder::Beach_Vibe), 91, 0, ItemStatus::Unlocked},
        {Item(NailShape::Stiletto_Square), 50, 0, ItemStatus::Locked},
        {Item(NailShape::Stiletto), 1, 1, ItemStatus::Unlocked},
        {Item(Powder::Beach_Vibe), 1, 1, ItemStatus::Unlocked},
        {Item(NailShape::Stiletto_Square), 1, 2, ItemStatus::Unlocked},
        {Item(Powder::Pink), 0, 0, ItemStatus::Locked},  // a level below 1 reaches nothing
    };
    for (const Case& c : cases) {
        Progress& p = At(c.level, c.multiplier);
        ItemStatus got = c.item.IsNailShape() ? p.GetNailShapeStatus(c.item.NailShape()) : p.GetPowderStatus(c.item.Powder());
        EXPECT_EQ(got, c.status) << c.item.Name() << " at " << c.level << "/" << c.multiplier;
    }
    // Every item is available anywhere in the second cycle.
    Progress& p = At(1, 1);
    // Casting from 0 up to the count relies on the enumerators being contiguous from zero.
    for (int v = 0; v < EnumCount<NailShape>(); ++v)
        EXPECT_EQ(p.GetNailShapeStatus(static_cast<NailShape>(v)), ItemStatus::Unlocked) << v;
    for (int v = 0; v < EnumCount<Powder>(); ++v)
        EXPECT_EQ(p.GetPowderStatus(static_cast<Powder>(v)), ItemStatus::Unlocked) << v;
    // Values outside the enumerations are in no table.
    EXPECT_EQ(p.GetNailShapeStatus(static_cast<NailShape>(7)), ItemStatus::Locked);
    // The position is still in the second cycle here, so an unknown value has to be rejected
    // before the rule that later cycles unlock everything applies.
    EXPECT_EQ(p.GetPowderStatus(static_cast<Powder>(-1)), ItemStatus::Locked);
}

TEST_F(ProgressRules, ToolStatusByLevelClaimOrCycle) {
    struct Case { Tool tool; int level, multiplier; std::vector<int32_t> claimed; ItemStatus status; };
    // Claimed lists hold one-based numbers within a family, so 4 stands for the D tool. StickerD
    // opens by level at 6; at level 5 it needs a claim of exactly 4, and {3, 5} on either side
    // doesn't help.
    const Case cases[] = {
        {Tool(Sticker::StickerD), 5, 0, {}, ItemStatus::Locked},
        {Tool(Sticker::StickerD), 5, 0, {4}, ItemStatus::Unlocked},
        {Tool(Sticker::StickerD), 5, 0, {3, 5}, ItemStatus::Locked},
        {Tool(Sticker::StickerD), 6, 0, {}, ItemStatus::Unlocked},
        {Tool(Filing::FilingA), 1, 0, {}, ItemStatus::Unlocked},
        {Tool(Filing::FilingH), 57, 0, {}, ItemStatus::Locked},
        {Tool(Filing::FilingH), 58, 0, {}, ItemStatus::Unlocked},
        {Tool(Machine::MachineG), 1, 1, {}, ItemStatus::Unlocked},
        {Tool(Machine::MachineD), 13, 0, {}, ItemStatus::Locked},
        {Tool(Machine::MachineD), 13, 0, {4}, ItemStatus::Unlocked},
    };
    for (const Case& c : cases) {
        Progress& p = At(c.level, c.multiplier);
        // Assigning through the returned reference changes the live Progress. Family() is
        // dereferenced without a check, so each case must hold a real tool.
        p.UnlockedTools(*c.tool.Family()) = c.claimed;
        ItemStatus got = c.tool.IsFiller()    ? p.GetFilerStatus(c.tool.Filer())
                         : c.tool.IsSticker() ? p.GetStickerStatus(c.tool.Sticker())
                                              : p.GetMachineStatus(c.tool.Machine());
        EXPECT_EQ(got, c.status) << c.tool.Name() << " at " << c.level << "/" << c.multiplier;
    }
    // A claim in another family does not count.
    Progress& p = At(5);
    // The number 4 means FilingD in this list and StickerD in the sticker list, so a lookup in the
    // wrong family's list would unlock StickerD here.
    p.UnlockedFilers().push_back(4);
    EXPECT_EQ(p.GetStickerStatus(Sticker::StickerD), ItemStatus::Locked);
    EXPECT_EQ(p.GetFilerStatus(static_cast<Filing>(8)), ItemStatus::Locked);
}

// Despite their names, these getters return a milestone, not a level. StickerD is reached at level
// 6, which lies in milestone 2, and MachineG at level 50, the last level of milestone 11.
TEST_F(ProgressRules, UnlockMilestones) {
    Progress& p = At(1);
    EXPECT_EQ(p.GetStickerUnlockAtLevel(Sticker::StickerD), 2);
    EXPECT_EQ(p.GetMachineUnlockAtLevel(Machine::MachineG), 11);
    EXPECT_EQ(p.GetFilerUnlockAtLevel(Filing::FilingA), 1);
    EXPECT_EQ(p.GetFilerUnlockAtLevel(Filing::FilingD), 3);
    EXPECT_EQ(p.GetStickerUnlockAtLevel(Sticker::StickerI), 14);  // level 62: milestone 14 is 61-65
    EXPECT_EQ(p.GetNailUnlockAtLevel(NailShape::Stiletto), 1);
    EXPECT_EQ(p.GetNailUnlockAtLevel(NailShape::Stiletto_Square), 12);
    EXPECT_EQ(p.GetPowderUnlockAtLevel(Powder::Pastel_Blue), 4);
    EXPECT_EQ(p.GetPowderUnlockAtLevel(Powder::Beach_Vibe), 20);
    // A value in no table gives 0, which can't be confused with a real result because milestones
    // start at 1.
    EXPECT_EQ(p.GetPowderUnlockAtLevel(static_cast<Powder>(13)), 0);
    EXPECT_EQ(p.GetMachineUnlockAtLevel(static_cast<Machine>(7)), 0);
}

// ---- Unlock progress ---------------------------------------------------------------------------

TEST(ItemUnlocks, LevelOfLastItemUnlock) {
    struct Case { int level, last; };
    // The result is the highest item unlock level not above the given one: 90 falls back to 83,
    // while 91 is itself an unlock level. Input below 1 gives 1.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{12, 11}, Case{15, 15}, Case{90, 83},
                   Case{91, 91}, Case{104, 91}, Case{0, 1}, Case{-10, 1}})
        EXPECT_EQ(ProgressUtils::GetLevelOfLastItemUnlock(c.level), c.last) << c.level;
}

TEST_F(ProgressRules, UnlockProgressRatios) {
    struct Case { int level, multiplier; Item next; int lower, upper; float before, after; };
    // The bounds are the last and next item unlock levels. The first ratio is (level - lower) /
    // (upper - lower) and the second is the same with the level finished. At level 12 between 11
    // and 15 that gives 1/4 and then 2/4. At level 90 the second ratio reaches 1, as finishing it
    // unlocks Beach_Vibe.
    const Case cases[] = {
        {12, 0, Item(NailShape::Lipstick), 11, 15, 0.25f, 0.5f},
        {15, 0, Item(Powder::Copper_Glitter), 15, 19, 0.0f, 0.25f},
        {1, 0, Item(NailShape::Stiletto), 1, 3, 0.0f, 0.5f},
        {2, 0, Item(NailShape::Stiletto), 1, 3, 0.5f, 1.0f},
        {90, 0, Item(Powder::Beach_Vibe), 83, 91, 0.875f, 1.0f},
        {91, 0, Item{}, 91, 91, 0.0f, 0.0f},
        {100, 0, Item{}, 91, 91, 0.0f, 0.0f},
        {105, 0, Item{}, 91, 91, 0.0f, 0.0f},
        {12, 1, Item{}, 11, 91, 0.0f, 0.0f},  // later cycles: nothing left to unlock
        {1, 3, Item{}, 1, 91, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.multiplier));
        Progress& p = At(c.level, c.multiplier);
        // With no item left both ratios are 0. From level 91 in the first cycle the bounds are
        // equal, so the division must be skipped. In later cycles the bounds still differ, such as
        // 11 and 91, so the empty nextItem is the sign to test, not the bounds.
        UnlockInfo info = p.GetNextUnlockInfo(c.level);
        EXPECT_EQ(info.nextItem, c.next);
        EXPECT_EQ(info.lower_bound, c.lower);
        EXPECT_EQ(info.upper_bound, c.upper);
        EXPECT_FLOAT_EQ(info.unlockProgressRatio, c.before);
        EXPECT_FLOAT_EQ(info.unlockDoneProgressRatio, c.after);
    }
}

TEST(ItemUnlocks, WhatAFinishedLevelUnlocks) {
    struct ItemCase { int level, multiplier; Item item; };
    // Finishing a level unlocks what opens on the next one: finishing 2 gives Stiletto, which
    // opens at 3. Later cycles give an empty item because it is already owned, and INT32_MAX must
    // give one too although it has no next level.
    for (ItemCase c : {ItemCase{2, 0, Item(NailShape::Stiletto)}, ItemCase{2, 1, Item{}},
                       ItemCase{4, 0, Item(Powder::Lavender)}, ItemCase{3, 0, Item{}},
                       ItemCase{90, 0, Item(Powder::Beach_Vibe)}, ItemCase{91, 0, Item{}},
                       ItemCase{INT32_MAX, 0, Item{}}})
        EXPECT_EQ(ProgressUtils::GetItemToUnlockOnLevel(c.level, c.multiplier), c.item) << c.level;
    struct ToolCase { int level, multiplier; Tool tool; };
    // Tools follow the same shift by one: StickerD opens at 6, so finishing 5 reports it and
    // finishing 6 reports nothing.
    for (ToolCase c : {ToolCase{5, 0, Tool(Sticker::StickerD)}, ToolCase{5, 1, Tool{}},
                       ToolCase{9, 0, Tool(Filing::FilingD)}, ToolCase{49, 0, Tool(Machine::MachineG)},
                       ToolCase{61, 0, Tool(Sticker::StickerI)}, ToolCase{6, 0, Tool{}}, ToolCase{62, 0, Tool{}}})
        EXPECT_EQ(ProgressUtils::GetToolsToUnlockOnLevel(c.level, c.multiplier), c.tool) << c.level;
}

// ---- Next locked tool --------------------------------------------------------------------------

TEST_F(ProgressRules, NextLockedToolInTableOrderAndFromTheLast) {
    // The return value is ignored because the ProgressUtils calls below read the singleton that At
    // has just rebuilt. Each result pairs the tool with its row in Config::TOOL_UNLOCK_LEVELS, not
    // with its unlock level.
    At(1);
    EXPECT_EQ(ProgressUtils::GetNextFillerToUnlock(), (std::pair<Tool, int32_t>{Tool(Filing::FilingD), 10}));
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlock(), (std::pair<Tool, int32_t>{Tool(Sticker::StickerD), 9}));
    EXPECT_EQ(ProgressUtils::GetNextMachineToUnlock(), (std::pair<Tool, int32_t>{Tool(Machine::MachineD), 11}));
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlockFromLast(),
              (std::pair<Tool, int32_t>{Tool(Sticker::StickerI), 23}));
    EXPECT_EQ(ProgressUtils::GetNextMachineToUnlockFromLast(),
              (std::pair<Tool, int32_t>{Tool(Machine::MachineG), 20}));

    Progress& p = At(1);
    // Claimed tools are skipped in both directions. With FilingD claimed the forward search moves
    // on from row 10 to row 13, and with StickerI claimed the backward search moves from row 23 to
    // row 21.
    p.UnlockedFilers() = {4};
    p.UnlockedStickers() = {9};
    EXPECT_EQ(ProgressUtils::GetNextFillerToUnlock(), (std::pair<Tool, int32_t>{Tool(Filing::FilingE), 13}));
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlockFromLast(),
              (std::pair<Tool, int32_t>{Tool(Sticker::StickerH), 21}));

    At(20);  // StickerD, StickerE, MachineD and FilingD are reached by level
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlock().second, 15);
    EXPECT_EQ(ProgressUtils::GetNextFillerToUnlock().second, 13);
}

TEST_F(ProgressRules, NoLockedToolLeftGivesMinusOneWithTheFamilysFirstTool) {
    Progress& p = At(1);
    // Filing tools A to C are open at level 1, so claiming D to H leaves none locked.
    p.UnlockedFilers() = {4, 5, 6, 7, 8};
    auto next = ProgressUtils::GetNextFillerToUnlock();
    // The -1 row is the only sign that nothing is left. The tool beside it is a real one, FilingA,
    // so callers must check the row before using the tool.
    EXPECT_EQ(next.second, -1);
    EXPECT_EQ(next.first, Tool(Filing::FilingA));

    At(62);  // every tool reached by level
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlock(), (std::pair<Tool, int32_t>{Tool(Sticker::StickerA), -1}));
    EXPECT_EQ(ProgressUtils::GetNextMachineToUnlock(), (std::pair<Tool, int32_t>{Tool(Machine::MachineA), -1}));
    EXPECT_EQ(ProgressUtils::GetNextMachineToUnlockFromLast().second, -1);
    EXPECT_EQ(ProgressUtils::GetNextStickerToUnlockFromLast().second, -1);
    At(1, 1);  // second cycle
    EXPECT_EQ(ProgressUtils::GetNextFillerToUnlock().second, -1);
}

TEST_F(ProgressRules, RandomLockedToolDrawsOnlyAmongLockedTools) {
    Progress& p = At(1);
    p.UnlockedMachines() = {5};  // locked machines left: D (row 11), F (row 17), G (row 20)
    // A fixed seed makes the 200 draws repeatable, so the check that all three rows turn up can't
    // fail by chance from run to run.
    engine::Random::Seed(1234);
    std::set<int32_t> rows;
    for (int i = 0; i < 200; ++i) {
        auto [tool, row] = ProgressUtils::GetNextRandomMachineToUnlock();
        ASSERT_TRUE(tool.IsMachine());
        // The row can index the table directly because three machines stay locked throughout the
        // loop, which rules out -1.
        EXPECT_EQ(Config::TOOL_UNLOCK_LEVELS[static_cast<size_t>(row)].first, tool);
        rows.insert(row);
    }
    EXPECT_EQ(rows, (std::set<int32_t>{11, 17, 20}));

    // Only FilingH is still locked, so each draw has a single candidate and the result is fixed
    // whatever the random state.
    p.UnlockedFilers() = {4, 5, 6, 7};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ProgressUtils::GetNextRandomFillerToUnlock(), (std::pair<Tool, int32_t>{Tool(Filing::FilingH), 22}));
    EXPECT_TRUE(ProgressUtils::GetNextRandomStickerToUnlock().first.IsSticker());
}

TEST_F(ProgressRules, RandomPickWithNothingLockedDoesNotDraw) {
    Progress& p = At(1);
    p.UnlockedFilers() = {4, 5, 6, 7, 8};
    engine::Random::Seed(99);
    // Records the first value this seed yields. After reseeding, the same value must still come
    // next once the pick has run; a pick that consumed a draw would shift the sequence. The wide
    // range makes an accidental match very unlikely.
    int expectedFirstDraw = engine::Random::Range(0, 1000000);
    engine::Random::Seed(99);
    EXPECT_EQ(ProgressUtils::GetNextRandomFillerToUnlock(), (std::pair<Tool, int32_t>{Tool(Filing::FilingA), -1}));
    EXPECT_EQ(engine::Random::Range(0, 1000000), expectedFirstDraw);
}

// ---- VIP reward --------------------------------------------------------------------------------

TEST_F(ProgressRules, VipLevelReward) {
    struct Case { int vip, multiplier, coins; };
    // The expected coins fit 115 + 85 * (vip + 105 * multiplier), so a completed cycle counts as
    // 105 further VIP levels. For VIP level 3 with multiplier 2 that is 115 + 85 * 213 = 18220.
    for (Case c : {Case{1, 0, 200}, Case{0, 1, 9040}, Case{0, 0, 115}, Case{3, 2, 18220}}) {
        Progress& p = At(1, c.multiplier);
        // Set after At, which wipes the store and replaces the Progress instance.
        p.SetCurrentVipLevel(c.vip);
        EXPECT_EQ(ProgressUtils::GetVipLevelReward(), c.coins) << c.vip << "/" << c.multiplier;
    }
}

// ---- Names and accessory buttons ---------------------------------------------------------------

TEST_F(ProgressRules, LocalisedNamesGoThroughTheLocalisationKeys) {
    std::vector<std::string> asked;
    // The provider records each key it is asked for, so the test can tell a name rejected up front
    // from one that was looked up. It captures a local by reference, so it must not be called
    // after this test body ends.
    LocalizationLookup::SetProvider([&](const std::string& key) {
        asked.push_back(key);
        return "<" + key + ">";
    });
    EXPECT_EQ(ProgressUtils::GetLocalisedName("Mountain_Peak"), "<mountain_peak>");
    EXPECT_EQ(ProgressUtils::GetLocalisedName("Pink"), "<pink>");
    EXPECT_EQ(ProgressUtils::GetLocalisedName(Item(Powder::Beach_Vibe)), "<beach_vibe>");
    // Names must match exactly, including case and underscore. Unknown names, the empty string and
    // an empty item all give an empty result.
    EXPECT_EQ(ProgressUtils::GetLocalisedName("Mountain Peak"), "");
    EXPECT_EQ(ProgressUtils::GetLocalisedName("oval"), "");
    EXPECT_EQ(ProgressUtils::GetLocalisedName(""), "");
    EXPECT_EQ(ProgressUtils::GetLocalisedName(Item{}), "");
    // Only the three known names reached the provider, so the empty results above came from the
    // key lookup and not from a missing translation.
    EXPECT_EQ(asked, (std::vector<std::string>{"mountain_peak", "pink", "beach_vibe"}));

    // In each pair the key is the name in lower case with its underscores kept.
    const std::pair<const char*, const char*> keys[] = {
        {"Oval", "oval"}, {"Stiletto", "stiletto"}, {"Coffin", "coffin"}, {"Lipstick", "lipstick"},
        {"Mountain_Peak", "mountain_peak"}, {"Edge", "edge"}, {"Stiletto_Square", "stiletto_square"},
        {"Peach", "peach"}, {"Pink", "pink"}, {"Lavender", "lavender"}, {"Pastel_Blue", "pastel_blue"},
        {"Copper_Glitter", "copper_glitter"}, {"Neon_Yellow", "neon_yellow"}, {"Pink_Ombre", "pink_ombre"},
        {"Diamond_Black", "diamond_black"}, {"Classic_White", "classic_white"}, {"Midnight_Blue", "midnight_blue"},
        {"Astral_Pink", "astral_pink"}, {"Green_Escape", "green_escape"}, {"Beach_Vibe", "beach_vibe"}};
    for (auto [name, key] : keys) EXPECT_EQ(ProgressUtils::GetLocalisationKey(name), key) << name;
}

TEST(AccessoryButtons, NumberToAccessory) {
    struct Case { const char* text; Accessory accessory; };
    // Button numbers have gaps, so 2 has no accessory although 1 does. Surrounding spaces are
    // accepted, but trailing characters as in "4x", non-numeric text and numbers too large for an
    // integer give None.
    const Case cases[] = {
        {"14", Accessory::Request6}, {"2", Accessory::None},   {"30", Accessory::None},
        {"1", Accessory::Request7},  {"20", Accessory::Request10}, {"0", Accessory::None},
        {"21", Accessory::None},     {"22", Accessory::None},  {"-1", Accessory::None},
        {"abc", Accessory::None},    {"", Accessory::None},    {"4x", Accessory::None},
        {" 5 ", Accessory::Request3}, {"99999999999999999999", Accessory::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressUtils::GetAccessoryRequestID(c.text), c.accessory) << c.text;
}

TEST(AccessoryButtons, AccessoryToNumberRoundTripsForEveryRequest) {
    EXPECT_EQ(ProgressUtils::GetAccessoryKey(Accessory::Request7), 1);
    EXPECT_EQ(ProgressUtils::GetAccessoryKey(Accessory::Request1), 4);
    EXPECT_EQ(ProgressUtils::GetAccessoryKey(Accessory::Request10), 20);
    // 0 marks both None and values outside the enumeration. It is no button number, as the text
    // "0" maps to None.
    EXPECT_EQ(ProgressUtils::GetAccessoryKey(Accessory::None), 0);
    EXPECT_EQ(ProgressUtils::GetAccessoryKey(static_cast<Accessory>(42)), 0);
    // The ten requests occupy the values 0 to 9. Mapping each number back to its own request also
    // proves the numbers are distinct, since two requests sharing one couldn't both round-trip.
    for (int v = 0; v < 10; ++v) {
        auto a = static_cast<Accessory>(v);
        int key = ProgressUtils::GetAccessoryKey(a);
        EXPECT_NE(key, 0) << ToString(a);
        EXPECT_EQ(ProgressUtils::GetAccessoryRequestID(std::to_string(key)), a) << ToString(a);
    }
}
