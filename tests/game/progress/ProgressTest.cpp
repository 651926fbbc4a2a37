// The progress store: fresh start, setters (order of log, write, save, event), milestone and
// tool-level events, claimed tool lists and the claim sequence, recovery from an unreadable
// stored record, and the derived values.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"

namespace {

// Runs the Progress singleton on a store owned by the test and checks it from outside: the events
// it raises, the JSON record under the key progress and the captured log. The store must be in
// place, and any prepared record written, before Progress is first asked for, because that is when
// it loads. Restart destroys the singleton and loads it again, so references to the earlier
// Progress must not be used afterwards. Stored reads the saved record back, which shows the
// difference between a changed value and a saved one.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::UseStore(&mStore);
        engine::Log::StartCapture();
    }
    void TearDown() override {
        // Progress goes first, while the store is still in place. The store is a member of this
        // fixture, so the preferences must let go of it before the fixture is destroyed.
        engine::Singletons::DestroyAll();
        engine::PlayerPrefs::UseStore(nullptr);
    }

    // Ends the run's Progress and loads it again from the store, as a new start of the game does.
    Progress& Restart() {
        // The subscriptions belong to events inside Progress, so they are dropped before the
        // object that holds those events is destroyed.
        mSubs.Clear();
        engine::Singletons::DestroyAll();
        return Progress::Instance();
    }
    // The record as it stands in the store now.
    ProgressData Stored() const {
        auto d = ProgressData::FromJson(mStore.GetString("progress"));
        EXPECT_TRUE(d.has_value()) << "stored: " << mStore.GetString("progress");
        // An unreadable record fails the test through the expectation above, and the fresh record
        // returned here lets the rest run instead of reading an empty optional.
        return d.value_or(ProgressData{});
    }
    // Records the names of the events Progress raises, in order.
    void Watch(Progress& p) {
        // The inner lambda copies name, because the parameter is gone by the time an event is
        // raised. Watching twice without clearing mSubs would record each event twice.
        auto add = [&](engine::Event<>& e, std::string name) {
            mSubs += e.Subscribe([this, name] { mEvents.push_back(name); });
        };
        add(p.OnCurrencyChanged, "Currency");
        add(p.OnCurrentLevelChanged, "CurrentLevel");
        add(p.OnCurrentMilestoneChanged, "CurrentMilestone");
        add(p.OnSalonUpgraded, "SalonUpgraded");
        add(p.OnHapticsChanged, "Haptics");
        add(p.OnSoundChanged, "Sound");
        add(p.OnSFXChanged, "SFX");
        add(p.OnToolsUpgraded, "ToolsUpgraded");
    }
    // Writes the text exactly as given, readable or not, and does not touch a Progress that has
    // already loaded.
    void StoreRecord(const std::string& text) { mStore.SetString("progress", text); }

    engine::PrefStore mStore;
    engine::Subscriptions mSubs;
    std::vector<std::string> mEvents;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ProgressTest, FreshStartHasTheFreshRecordAndSavesNothing) {
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Currency(), 10);
    EXPECT_EQ(p.CurrentLevel(), 1);
    // The multiplier counts finished cycles from 0, while levels and milestones count from 1.
    EXPECT_EQ(p.LevelMultiplier(), 0);
    EXPECT_EQ(p.CurrentMilestone(), 1);
    EXPECT_EQ(p.InteriorLevel(), 1);
    EXPECT_EQ(p.WallLevel(), 1);
    EXPECT_EQ(p.FloorLevel(), 1);
    EXPECT_EQ(p.FilerLevel(), 1);
    EXPECT_EQ(p.StickerLevel(), 1);
    EXPECT_EQ(p.MachineLevel(), 1);
    EXPECT_EQ(p.SelectedFiler(), 1);
    EXPECT_EQ(p.SelectedSticker(), 1);
    EXPECT_EQ(p.SelectedMachine(), 1);
    EXPECT_TRUE(p.SoundStatus());
    EXPECT_TRUE(p.SFXStatus());
    EXPECT_FALSE(p.HapticsStatus());
    EXPECT_TRUE(p.UnlockedFilers().empty());
    EXPECT_TRUE(p.UnlockedStickers().empty());
    EXPECT_TRUE(p.UnlockedMachines().empty());
    EXPECT_EQ(p.SelectedAccessory, Accessory::Request1);
    EXPECT_EQ(p.SelectedNailShape, NailShape::Oval);
    EXPECT_EQ(p.SelectedPowder, Powder::Peach);
    EXPECT_EQ(p.skinColorForNextCharacter, 0);
    // Loading and reading leave the store alone; the record first appears when a setter saves.
    EXPECT_FALSE(mStore.HasKey("progress"));
    EXPECT_TRUE(p.KeptAsideKey().empty());
}

TEST_F(ProgressTest, SetterLogsWritesAndSavesBeforeItsEvent) {
    Progress& p = Progress::Instance();
    // Both flags start false and are set only inside the event, so the test also fails if the
    // event is never raised.
    bool seenInStore = false, seenInLog = false;
    auto sub = p.OnCurrencyChanged.Subscribe([&] {
        seenInStore = Stored().currency == 25;
        seenInLog = engine::Log::CapturedContains("Lumo:: Progress:: Currency -> value = 25");
        EXPECT_EQ(p.Currency(), 25);
    });
    p.SetCurrency(25);
    EXPECT_TRUE(seenInStore);
    EXPECT_TRUE(seenInLog);
}

TEST_F(ProgressTest, SettingTheSameValueSavesAndRaisesAgain) {
    Progress& p = Progress::Instance();
    Watch(p);
    p.SetCurrency(10);
    ASSERT_TRUE(mStore.HasKey("progress"));
    // Removing the record between two equal calls shows that the second one saves by itself. Ten
    // is already the fresh currency, so neither call changes the value.
    mStore.DeleteKey("progress");
    p.SetCurrency(10);
    EXPECT_TRUE(mStore.HasKey("progress"));
    EXPECT_EQ(mEvents, (Events{"Currency", "Currency"}));
}

// Every ordinary setter writes its own field, saves, and raises only its own event (if any).
TEST_F(ProgressTest, EachSetterWritesItsFieldAndRaisesItsEvent) {
    struct Case {
        // The name is also looked up in the log, so it must match the setter's log text exactly.
        const char* name;
        std::function<void(Progress&)> set;
        std::function<bool(const ProgressData&)> written;
        Events events;
    };
    // Each value differs from the fresh one, or the count of differing members below would be 0
    // instead of 1. The current level and the three tool levels are absent because their events
    // follow other rules, tested further down.
    const std::vector<Case> cases = {
        {"Currency", [](Progress& p) { p.SetCurrency(77); }, [](auto& d) { return d.currency == 77; }, {"Currency"}},
        {"CurrentVipLevel", [](Progress& p) { p.SetCurrentVipLevel(3); }, [](auto& d) { return d.currentVipLevel == 3; }, {}},
        {"CurrentLayeredNailLevel", [](Progress& p) { p.SetCurrentLayeredNailLevel(2); }, [](auto& d) { return d.currentLayeredNailLevel == 2; }, {}},
        {"CurrentMiniLevel", [](Progress& p) { p.SetCurrentMiniLevel(5); }, [](auto& d) { return d.currentMiniLevel == 5; }, {}},
        {"LevelMultiplier", [](Progress& p) { p.SetLevelMultiplier(1); }, [](auto& d) { return d.level_multiplier == 1; }, {}},
        {"LastLevelOfCharacterSpawn", [](Progress& p) { p.SetLastLevelOfCharacterSpawn(9); }, [](auto& d) { return d.last_levelof_character_spawn == 9; }, {}},
        {"InteriorLevel", [](Progress& p) { p.SetInteriorLevel(2); }, [](auto& d) { return d.interiorLevel == 2; }, {"SalonUpgraded"}},
        {"WallLevel", [](Progress& p) { p.SetWallLevel(3); }, [](auto& d) { return d.wallLevel == 3; }, {"SalonUpgraded"}},
        {"FloorLevel", [](Progress& p) { p.SetFloorLevel(4); }, [](auto& d) { return d.floorLevel == 4; }, {"SalonUpgraded"}},
        {"SelectedFiler", [](Progress& p) { p.SetSelectedFiler(3); }, [](auto& d) { return d.selectedFiler == 3; }, {}},
        {"SelectedSticker", [](Progress& p) { p.SetSelectedSticker(4); }, [](auto& d) { return d.selectedSticker == 4; }, {}},
        {"SelectedMachine", [](Progress& p) { p.SetSelectedMachine(5); }, [](auto& d) { return d.selectedMachine == 5; }, {}},
        {"IsStencilStep", [](Progress& p) { p.SetIsStencilStep(true); }, [](auto& d) { return d.isStencilStep; }, {}},
        {"IsAccessoriesStep", [](Progress& p) { p.SetIsAccessoriesStep(true); }, [](auto& d) { return d.isAccessoriesStep; }, {}},
        {"IS_VIP_LEVEL", [](Progress& p) { p.SetIS_VIP_LEVEL(true); }, [](auto& d) { return d.isVipLevel; }, {}},
        {"IS_VIP_SPAWNED", [](Progress& p) { p.SetIS_VIP_SPAWNED(true); }, [](auto& d) { return d.isVipSpawned; }, {}},
        {"IS_VIP_PROGRESS", [](Progress& p) { p.SetIS_VIP_PROGRESS(true); }, [](auto& d) { return d.isVipProgres; }, {}},
        {"IS_LayeredNails_LEVEL", [](Progress& p) { p.SetIS_LayeredNails_LEVEL(true); }, [](auto& d) { return d.isLayeredNailsLevel; }, {}},
        {"IS_LayeredNails_SPAWNED", [](Progress& p) { p.SetIS_LayeredNails_SPAWNED(true); }, [](auto& d) { return d.isLayeredNailsSpawned; }, {}},
        {"IS_LayeredNails_PROGRESS", [](Progress& p) { p.SetIS_LayeredNails_PROGRESS(true); }, [](auto& d) { return d.isLayeredNailsProgres; }, {}},
        {"HapticsStatus", [](Progress& p) { p.SetHapticsStatus(true); }, [](auto& d) { return d.isHapticsOn; }, {"Haptics"}},
        {"SoundStatus", [](Progress& p) { p.SetSoundStatus(false); }, [](auto& d) { return !d.isSoundOn; }, {"Sound"}},
        {"SFXStatus", [](Progress& p) { p.SetSFXStatus(false); }, [](auto& d) { return !d.isSFXOn; }, {"SFX"}},
        {"MarblePaintProgress", [](Progress& p) { p.SetMarblePaintProgress(4); }, [](auto& d) { return d.marble_paint_progress == 4; }, {}},
        {"IsMarbleAvailable", [](Progress& p) { p.SetIsMarbleAvailable(true); }, [](auto& d) { return d.is_marbleAvailable; }, {}},
        {"SelectedLevelInPolishing", [](Progress& p) { p.SetSelectedLevelInPolishing(3); }, [](auto& d) { return d.selected_level_in_poslishing == 3; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without wiping the store, the restart would load the member changed by the previous
        // case, and more than one would differ.
        mStore.DeleteAll();
        Progress& p = Restart();
        mSubs.Clear();
        mEvents.clear();
        Watch(p);
        c.set(p);
        EXPECT_EQ(mEvents, c.events);
        ProgressData stored = Stored();
        EXPECT_TRUE(c.written(stored));
        // Checked in memory as well as in the store, so a setter that saved one value and kept
        // another would be noticed.
        EXPECT_TRUE(c.written(p.Data()));
        // Exactly one field differs from a fresh record.
        int differing = 0;
        // This list spells out the fresh value of each number and switch; the three claimed lists
        // are not in it. A new member of the record has to be added here, or a setter that changes
        // it by mistake goes unnoticed.
        for (bool same : {stored.currency == 10, stored.currentLayeredNailLevel == 0, stored.currentLevel == 1,
                          stored.currentMiniLevel == 0, stored.currentVipLevel == 0, stored.filerLevel == 1,
                          stored.floorLevel == 1, stored.interiorLevel == 1, !stored.is_marbleAvailable,
                          !stored.isAccessoriesStep, !stored.isHapticsOn, !stored.isLayeredNailsLevel,
                          !stored.isLayeredNailsProgres, !stored.isLayeredNailsSpawned, stored.isSFXOn,
                          stored.isSoundOn, !stored.isStencilStep, !stored.isVipLevel, !stored.isVipProgres,
                          !stored.isVipSpawned, stored.last_levelof_character_spawn == 0,
                          stored.level_multiplier == 0, stored.machineLevel == 1, stored.marble_paint_progress == 1,
                          stored.selected_level_in_poslishing == 0, stored.selectedFiler == 1,
                          stored.selectedMachine == 1, stored.selectedSticker == 1, stored.stickerLevel == 1,
                          stored.wallLevel == 1})
            differing += !same;
        EXPECT_EQ(differing, 1);
        EXPECT_TRUE(engine::Log::CapturedContains(std::string("Lumo:: Progress:: ") + c.name + " -> value = "));
    }
}

TEST_F(ProgressTest, CurrentLevelRaisesMilestoneEventOnlyWhenTheMilestoneChanges) {
    struct Case { int from, to; Events events; };
    // Milestones begin at levels 4 and 11 among these cases. The milestone event compares the
    // milestone before and after, so it is also raised on the way down, from 4 to 3. Setting 7
    // over 7 still raises the level event.
    const Case cases[] = {
        {3, 4, {"CurrentLevel", "CurrentMilestone"}},
        {4, 5, {"CurrentLevel"}},
        {10, 11, {"CurrentLevel", "CurrentMilestone"}},
        {11, 12, {"CurrentLevel"}},
        {4, 3, {"CurrentLevel", "CurrentMilestone"}},
        {7, 7, {"CurrentLevel"}},
        {105, 1, {"CurrentLevel", "CurrentMilestone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        mStore.DeleteAll();
        Progress& p = Restart();
        // The starting level is set before Watch, so its own events do not get into the list that
        // is compared.
        p.SetCurrentLevel(c.from);
        mSubs.Clear();
        mEvents.clear();
        Watch(p);
        p.SetCurrentLevel(c.to);
        EXPECT_EQ(mEvents, c.events);
        EXPECT_EQ(Stored().currentLevel, c.to);
    }
}

TEST_F(ProgressTest, LevelEventSeesTheSavedLevelAndMilestoneEventTheNewMilestone) {
    Progress& p = Progress::Instance();
    p.SetCurrentLevel(3);
    int storedAtLevelEvent = 0, milestoneAtMilestoneEvent = 0;
    // The level event comes after the save, so a listener that reads the store finds 4 there and
    // not the old 3.
    auto a = p.OnCurrentLevelChanged.Subscribe([&] { storedAtLevelEvent = Stored().currentLevel; });
    // The milestone is worked out from the level, which is already 4 at this point, so a listener
    // gets 2 and not the milestone being left.
    auto b = p.OnCurrentMilestoneChanged.Subscribe([&] { milestoneAtMilestoneEvent = p.CurrentMilestone(); });
    p.SetCurrentLevel(4);
    EXPECT_EQ(storedAtLevelEvent, 4);
    EXPECT_EQ(milestoneAtMilestoneEvent, 2);
}

TEST_F(ProgressTest, CycleWrapRunsMilestonesOnAcrossCycles) {
    Progress& p = Progress::Instance();
    p.SetCurrentLevel(105);
    EXPECT_EQ(p.CurrentMilestone(), 22);
    Watch(p);
    // The level is set before the multiplier: the milestone event is computed with the old one.
    p.SetCurrentLevel(1);
    // The multiplier setter raises nothing. Listeners were told of a milestone change while the
    // level was 1 in the old cycle, and they hear nothing more when the milestone becomes 23.
    p.SetLevelMultiplier(1);
    EXPECT_EQ(mEvents, (Events{"CurrentLevel", "CurrentMilestone"}));
    // One full cycle of 105 levels plus level 1 gives 106.
    EXPECT_EQ(p.OverallLevel(), 106);
    EXPECT_EQ(p.CurrentMilestone(), 23);
}

TEST_F(ProgressTest, ToolLevelRaisesBeforeTheWriteAndOnlyWhenItRises) {
    struct Family {
        const char* name;
        std::function<void(Progress&, int)> set;
        std::function<int(const Progress&)> get;
        std::function<int(const ProgressData&)> stored;
    };
    const Family families[] = {
        {"Filer", [](Progress& p, int v) { p.SetFilerLevel(v); }, [](auto& p) { return p.FilerLevel(); },
         [](auto& d) { return d.filerLevel; }},
        {"Sticker", [](Progress& p, int v) { p.SetStickerLevel(v); }, [](auto& p) { return p.StickerLevel(); },
         [](auto& d) { return d.stickerLevel; }},
        {"Machine", [](Progress& p, int v) { p.SetMachineLevel(v); }, [](auto& p) { return p.MachineLevel(); },
         [](auto& d) { return d.machineLevel; }},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        mStore.DeleteAll();
        Progress& p = Restart();
        std::vector<int> seenLevel, seenStored;
        auto sub = p.OnToolsUpgraded.Subscribe([&] {
            seenLevel.push_back(f.get(p));
            // On the first rise the store has no record yet, since the event comes before the
            // write, and 1 stands for the fresh level. Had the write come first, the stored 2
            // would be seen.
            seenStored.push_back(mStore.HasKey("progress") ? f.stored(Stored()) : 1);
        });
        // The setter raises its event only if the new level is above the old one, and it does so
        // before storing it. A listener that needs the new level cannot read it from Progress
        // during the event.
        f.set(p, 2);  // rises: one event, old value visible during it
        EXPECT_EQ(seenLevel, (std::vector<int>{1}));
        EXPECT_EQ(seenStored, (std::vector<int>{1}));
        EXPECT_EQ(f.stored(Stored()), 2);
        f.set(p, 2);  // same: no event, still saved
        f.set(p, 1);  // lower: no event, stored as given
        EXPECT_EQ(seenLevel.size(), 1u);
        EXPECT_EQ(f.stored(Stored()), 1);
        EXPECT_EQ(f.get(p), 1);
    }
}

TEST_F(ProgressTest, ListsAreHandedOutByReferenceAndSavedByTheNextSetter) {
    Progress& p = Progress::Instance();
    p.SetCurrency(10);
    // The list is the one inside the record, so the append shows in Data at once, without a log
    // line, an event or a save.
    p.UnlockedStickers().push_back(4);
    EXPECT_EQ(p.Data().unlocked_stickers, (std::vector<int32_t>{4}));
    EXPECT_TRUE(Stored().unlocked_stickers.empty());  // appending alone does not save
    // A setter saves the whole record and not just its own field, so the earlier append goes along
    // with it.
    p.SetSelectedSticker(4);
    EXPECT_EQ(Stored().unlocked_stickers, (std::vector<int32_t>{4}));

    p.SetUnlockedFilers({2, 3});  // replaces the list without saving
    EXPECT_EQ(p.UnlockedFilers(), (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(Stored().unlocked_filers.empty());
}

TEST_F(ProgressTest, AnAppendWithoutSaveIsLostAtRestartButTheFlagKeyRestoresIt) {
    Progress& p = Progress::Instance();
    p.SetCurrency(10);
    p.UnlockedStickers().push_back(4);
    // The flag's key is the list's name followed directly by the tool's id. It lives outside the
    // progress record, so it outlasts an append that was never saved.
    mStore.SetInt("unlocked_stickers4", 1);
    Progress& again = Restart();
    // The last save was made before the append, so the record loaded here has no 4 in it.
    EXPECT_FALSE(again.IsToolClaimed(ToolFamily::Sticker, 4));
    again.RebuildClaimedToolsFromFlags();
    EXPECT_TRUE(again.IsToolClaimed(ToolFamily::Sticker, 4));
}

TEST_F(ProgressTest, ClaimTakesEveryStepInOrder) {
    Progress& p = Progress::Instance();
    // Starts as true, so the false expected below also proves that the event was raised.
    bool listedWhenLevelRose = true;
    auto sub = p.OnToolsUpgraded.Subscribe([&] { listedWhenLevelRose = p.IsToolClaimed(ToolFamily::Filer, 4); });
    p.ClaimTool(ToolFamily::Filer, 4);
    EXPECT_FALSE(listedWhenLevelRose);  // the level rises first
    // The level goes up by one from 1, whatever the id; claiming filer 4 does not make it 4.
    EXPECT_EQ(p.FilerLevel(), 2);
    EXPECT_EQ(p.UnlockedFilers(), (std::vector<int32_t>{4}));
    EXPECT_EQ(mStore.GetInt("unlocked_filers4"), 1);
    EXPECT_EQ(p.SelectedFiler(), 4);
    ProgressData stored = Stored();
    EXPECT_EQ(stored.filerLevel, 2);
    // The id reaches the store because the claim saves after appending it. The tool level's own
    // save came earlier, when the list was still empty.
    EXPECT_EQ(stored.unlocked_filers, (std::vector<int32_t>{4}));
    EXPECT_EQ(stored.selectedFiler, 4);
    // The other families are untouched.
    EXPECT_EQ(stored.stickerLevel, 1);
    EXPECT_TRUE(stored.unlocked_stickers.empty());
}

TEST_F(ProgressTest, ClaimWithoutToolLevelLeavesTheLevelAndRaisesNothing) {
    Progress& p = Progress::Instance();
    Watch(p);
    // Only the tool level step is turned off. The other step keeps its default, so the machine
    // with id 5 is listed, flagged and equipped.
    p.ClaimTool(Tool(Machine::MachineE), ClaimSteps{.raiseToolLevel = false});
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(p.MachineLevel(), 1);
    EXPECT_EQ(Stored().unlocked_machines, (std::vector<int32_t>{5}));
    EXPECT_EQ(Stored().selectedMachine, 5);
    EXPECT_EQ(mStore.GetInt("unlocked_machines5"), 1);
}

TEST_F(ProgressTest, ClaimWithoutEquipStillSavesTheList) {
    Progress& p = Progress::Instance();
    // With both steps off no setter runs that would save along the way, so the claim has to save
    // the list itself.
    p.ClaimTool(ToolFamily::Sticker, 6, ClaimSteps{.raiseToolLevel = false, .equip = false});
    EXPECT_EQ(Stored().unlocked_stickers, (std::vector<int32_t>{6}));
    EXPECT_EQ(Stored().selectedSticker, 1);
}

TEST_F(ProgressTest, ClaimOfAToolThatDoesNotExistChangesNothing) {
    Progress& p = Progress::Instance();
    Watch(p);
    // Machine ids run from 1 to 7, so 8 is just past the end and filer 0 just before the start.
    // Tool{} names no tool at all. The check comes before the first step: no event, no record and
    // no flag may be left behind.
    p.ClaimTool(ToolFamily::Machine, 8);
    p.ClaimTool(ToolFamily::Filer, 0);
    p.ClaimTool(Tool{});
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FALSE(mStore.HasKey("progress"));
    EXPECT_FALSE(mStore.HasKey("unlocked_machines8"));
    EXPECT_EQ(p.MachineLevel(), 1);
    EXPECT_TRUE(p.UnlockedMachines().empty());
}

TEST_F(ProgressTest, RebuildMarksFirstToolsAndAppendsEveryMissingFlaggedIdWithoutClearing) {
    StoreRecord(R"({"unlocked_filers":[4]})");
    mStore.SetInt("unlocked_filers4", 1);
    // A flag counts by its value, so a key that exists but holds 0 adds nothing.
    mStore.SetInt("unlocked_filers2", 0);    // not claimed
    mStore.SetInt("unlocked_stickers9", 1);  // the last sticker
    mStore.SetInt("unlocked_machines8", 1);  // no such machine: never read
    mStore.SetInt("unlocked_machines0", 1);  // no such machine: never read
    Progress& p = Progress::Instance();
    p.RebuildClaimedToolsFromFlags();
    // The first tool of each family gets its flag written here although no flag was set before, so
    // the first tools are in all three lists after a rebuild.
    EXPECT_EQ(mStore.GetInt("unlocked_filers1"), 1);
    EXPECT_EQ(mStore.GetInt("unlocked_stickers1"), 1);
    EXPECT_EQ(mStore.GetInt("unlocked_machines1"), 1);
    // The id loaded from the record keeps its place and is not repeated, although its flag is set
    // too. Missing ids are appended in rising order, which gives 4, 1 here and 1, 9 for the
    // stickers.
    EXPECT_EQ(p.UnlockedFilers(), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(p.UnlockedStickers(), (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(p.UnlockedMachines(), (std::vector<int32_t>{1}));
    EXPECT_EQ(Stored().unlocked_filers, (std::vector<int32_t>{4}));  // rebuilding does not save
}

TEST_F(ProgressTest, RepeatedStartsDoNotGrowTheClaimedListsAndRepeatsAlreadyStoredAreReadOnce) {
    // The doubled 2 is reduced to one when the record is read, before the rebuild adds to the
    // list.
    StoreRecord(R"({"unlocked_filers":[2,2],"unlocked_stickers":[1]})");
    mStore.SetInt("unlocked_filers2", 1);
    mStore.SetInt("unlocked_stickers3", 1);
    for (int start = 0; start < 4; ++start) {
        // Each round loads what the round before saved, so an id appended again at every start
        // would show up as a longer list after four rounds.
        Progress& p = Restart();
        p.RebuildClaimedToolsFromFlags();
        p.SetCurrency(20 + start);  // any setter saves the rebuilt lists
    }
    EXPECT_EQ(Stored().unlocked_filers, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Stored().unlocked_stickers, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Stored().unlocked_machines, (std::vector<int32_t>{1}));
}

TEST_F(ProgressTest, OneUnreadableMemberGetsAFreshValueAndTheRestOfTheRecordIsKept) {
    struct Case {
        const char* text;
        const char* replaced;  // the member that gets its fresh value
    };
    // Each text is valid except in one place. A text is not a number and 0 is not a switch.
    // 4294967297 is 2^32 + 1 and would wrap to 1 if cut to 32 bits. One wrong element gives up the
    // whole list. The last text has a bad byte in a member the record does not know, so no value
    // is replaced.
    const Case cases[] = {
        {R"({"currentLevel":40,"currency":"lots","wallLevel":3})", "currency"},
        {R"({"currentLevel":40,"isSoundOn":0,"wallLevel":3})", "isSoundOn"},
        {R"({"currentLevel":40,"currency":4294967297,"wallLevel":3})", "currency"},
        {R"({"currentLevel":40,"unlocked_filers":[1,"2"],"wallLevel":3})", "unlocked_filers"},
        {"{\"currentLevel\":40,\"note\xff\":1,\"wallLevel\":3}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // This also removes the text kept aside by the previous case; otherwise the next one would
        // go under progress_broken_2.
        mStore.DeleteAll();
        // A new capture keeps the message of an earlier case from satisfying the check for this
        // one.
        engine::Log::StartCapture();
        StoreRecord(c.text);
        Progress& p = Restart();
        EXPECT_EQ(p.CurrentLevel(), 40);
        EXPECT_EQ(p.WallLevel(), 3);
        // Holds in every case, because a currency that cannot be read and one that is absent both
        // end at the fresh value.
        EXPECT_EQ(p.Currency(), ProgressData{}.currency);
        EXPECT_TRUE(p.SoundStatus());
        EXPECT_TRUE(p.UnlockedFilers().empty());
        // When a member is replaced, the whole original text is kept aside, so the value that
        // could not be read is not lost at the next save.
        if (c.replaced) {
            EXPECT_EQ(p.KeptAsideKey(), "progress_broken");
            EXPECT_EQ(mStore.GetString("progress_broken", "<missing>"), c.text);
            EXPECT_TRUE(engine::Log::CapturedContains(std::string("fresh values for: ") + c.replaced));
        }
    }
}

TEST_F(ProgressTest, StoredRecordLoadsAndMissingMembersKeepFreshValues) {
    // Leaves out most members and adds one the record does not know; neither keeps the others from
    // loading.
    StoreRecord(R"({"currentLevel":12,"level_multiplier":1,"currency":320,"isSFXOn":false,"futureField":7})");
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.CurrentLevel(), 12);
    EXPECT_EQ(p.LevelMultiplier(), 1);
    EXPECT_EQ(p.Currency(), 320);
    EXPECT_FALSE(p.SFXStatus());
    EXPECT_TRUE(p.SoundStatus());  // absent: sound on
    EXPECT_EQ(p.WallLevel(), 1);
    // Multiplier 1 and level 12 make overall level 105 + 12 = 117.
    EXPECT_EQ(p.CurrentMilestone(), ProgressUtils::GetMilestoneFromLevel(117));
}

TEST_F(ProgressTest, UnreadableStoredRecordIsKeptAsideAndTheGameStartsFresh) {
    // Some of these are broken JSON and some are correct JSON that is a list, a number or a text.
    // Both kinds are refused, since only an object can be a record.
    const char* bad[] = {"", "not json", "{\"currency\":", "[]", "42", R"("a text")"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        mStore.DeleteAll();
        engine::Log::StartCapture();
        StoreRecord(text);
        Progress& p = Restart();
        EXPECT_EQ(p.Data(), ProgressData{});
        EXPECT_EQ(p.KeptAsideKey(), "progress_broken");
        // The default differs from each text in the list, so a key that was never written cannot
        // pass for a kept one.
        EXPECT_EQ(mStore.GetString("progress_broken", "<missing>"), text);
        EXPECT_TRUE(engine::Log::CapturedContains("Lumo:: Progress:: Load -> the stored progress could not be read"));
        EXPECT_EQ(mStore.GetString("progress"), text);  // nothing is written at load
        // The first save overwrites the bad text under progress, so from then on the kept copy is
        // the only one.
        p.SetCurrency(11);
        auto now = ProgressData::FromJson(mStore.GetString("progress"));
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->currency, 11);
        EXPECT_EQ(mStore.GetString("progress_broken"), text);  // still kept after the save
    }
}

TEST_F(ProgressTest, KeptAsideTextIsNotDuplicatedAndAnotherBadTextGetsItsOwnKey) {
    StoreRecord("garbage one");
    // Loading writes nothing under progress, so the bad text is still there for the second start
    // to find.
    Restart();
    Restart();  // the same bad text found again: already kept
    EXPECT_EQ(Progress::Instance().KeptAsideKey(), "progress_broken");
    EXPECT_FALSE(mStore.HasKey("progress_broken_2"));
    StoreRecord("garbage two");
    // The first key already holds a different text, which must not be overwritten, so this one
    // gets the next free name.
    EXPECT_EQ(Restart().KeptAsideKey(), "progress_broken_2");
    EXPECT_EQ(mStore.GetString("progress_broken"), "garbage one");
    EXPECT_EQ(mStore.GetString("progress_broken_2"), "garbage two");
}

TEST_F(ProgressTest, IntegerUnderTheProgressKeyIsKeptAside) {
    // The store holds a number here and not a text. Its digits are what ends up under the
    // kept-aside key, so even a value of the wrong kind is preserved.
    mStore.SetInt("progress", 5);
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Data(), ProgressData{});
    EXPECT_EQ(mStore.GetString("progress_broken"), "5");
}

TEST_F(ProgressTest, UpgradePricesKeepTheLastPriceAndStaySafeBelowStageOne) {
    struct Case { int stage; int interior, wall, floor; };
    // Stages 0 and below use the first price, and the price no longer changes from stage 4 on.
    // INT_MIN is there because subtracting 1 from it before limiting it would overflow.
    const Case cases[] = {
        {1, 110, 90, 70}, {2, 350, 370, 350}, {4, 1400, 1060, 850}, {5, 1400, 1060, 850},
        {9, 1400, 1060, 850}, {0, 110, 90, 70}, {-3, 110, 90, 70}, {INT_MIN, 110, 90, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // The store is not wiped between these cases. The stages saved by the case before are
        // loaded again, which does no harm because all three are overwritten before a price is
        // read.
        Progress& p = Restart();
        p.SetInteriorLevel(c.stage);
        p.SetWallLevel(c.stage);
        p.SetFloorLevel(c.stage);
        EXPECT_EQ(p.GetInteriorPrice(), c.interior);
        EXPECT_EQ(p.GetWallPrice(), c.wall);
        EXPECT_EQ(p.GetFloorPrice(), c.floor);
    }
    // With no prices there is no last one to fall back on, so the answer is 0 and nothing is
    // indexed.
    EXPECT_EQ(Progress::GetUpgradePrice(3, {}), 0);
}

TEST_F(ProgressTest, AffordabilityAndLikes) {
    Progress& p = Progress::Instance();
    // Having exactly the price is enough; the fresh currency is 10.
    EXPECT_TRUE(p.CanAfford(10));
    EXPECT_FALSE(p.CanAfford(11));
    struct Case { int level, multiplier, likes; };
    // The expected values are 250 plus 50 for each overall level. Level 40 in cycle 2 is 2 * 105 +
    // 40 = 250, so 250 + 12500 = 12750.
    for (Case c : {Case{1, 0, 300}, Case{105, 0, 5500}, Case{1, 1, 5550}, Case{40, 2, 12750}}) {
        p.SetCurrentLevel(c.level);
        p.SetLevelMultiplier(c.multiplier);
        EXPECT_EQ(p.GetInstaLikes(), c.likes) << c.level << "/" << c.multiplier;
    }
}

TEST_F(ProgressTest, CustomerRequestFollowsTheLevelWithinTheCycleForAnyStoredLevel) {
    Progress& p = Progress::Instance();
    // The row is level - 1 within a cycle of 105, and it stays positive for levels below 1: level
    // 0 gives -1, which becomes 104, and -5 gives -6, which becomes 99. Level 1000 gives 999 - 945
    // = 54.
    struct Case { int level; size_t row; };
    for (Case c : {Case{1, 0}, Case{105, 104}, Case{106, 0}, Case{0, 104}, Case{-5, 99}, Case{1000, 54},
                   Case{INT_MIN, static_cast<size_t>(((static_cast<int64_t>(INT_MIN) - 1) % 105 + 105) % 105)}}) {
        // The setter takes the level as it is, so the lookup has to cope with any 32-bit value.
        // For INT_MIN the subtraction needs 64 bits.
        p.SetCurrentLevel(c.level);
        EXPECT_EQ(p.GetNextCustomerRequestColorMixTest(), Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC[c.row])
            << c.level;
    }
    p.SetCurrentLevel(1);
    CustomerRequestColorMixTest r = p.GetNextCustomerRequestColorMixTest();
    EXPECT_EQ(r.nailShape, NailShape::Oval);
    EXPECT_EQ(r.powder, Powder::Peach);
    EXPECT_EQ(r.stencilColor, StencilColor::White);
    EXPECT_TRUE(r.isNailInRequest);
    EXPECT_TRUE(engine::Log::CapturedContains("nailShape = Oval, powder = Peach, stencilColor = White"));
}

TEST_F(ProgressTest, GradientColoursAndTilingOffset) {
    Progress& p = Progress::Instance();
    StencilGradientColor none = p.GetStencilGradientColor(StencilColor::None);
    // Without a stencil colour both ends of the gradient are the same, so it shows as a plain
    // colour.
    EXPECT_EQ(none.top_color, none.bottom_color);
    // The expected parts are written as the two hex digits of a colour code over 255, which allows
    // a direct comparison with such a code.
    EXPECT_FLOAT_EQ(none.top_color.r, 0xF5 / 255.0f);
    EXPECT_FLOAT_EQ(none.top_color.g, 0xE9 / 255.0f);
    EXPECT_FLOAT_EQ(none.top_color.b, 0xE9 / 255.0f);
    EXPECT_FLOAT_EQ(none.top_color.a, 1.0f);

    StencilGradientColor redWhite = p.GetStencilGradientColor(StencilColor::Red_White);
    EXPECT_FLOAT_EQ(redWhite.top_color.r, 0xDE / 255.0f);
    EXPECT_FLOAT_EQ(redWhite.top_color.b, 0x0E / 255.0f);
    EXPECT_FLOAT_EQ(redWhite.bottom_color.g, 0xFB / 255.0f);

    PowderGradientColor ombre = p.GetPowderGradientColor(Powder::Pink_Ombre);
    EXPECT_FLOAT_EQ(ombre.top_color.r, 0xCB / 255.0f);
    EXPECT_FLOAT_EQ(ombre.bottom_color.b, 0xFA / 255.0f);
    // A value that is no known powder gives opaque white at the top and a log line with its
    // number, not a failure.
    PowderGradientColor unknown = p.GetPowderGradientColor(static_cast<Powder>(99));
    EXPECT_EQ(unknown.top_color, glm::vec4(1.0f));
    EXPECT_TRUE(engine::Log::CapturedContains("GetPowderGradientColor -> color = 99"));

    NailTilingOffset coffin = p.GetTilingOffset(NailShape::Coffin);
    EXPECT_FLOAT_EQ(coffin.tiling_x, 1.6f);
    EXPECT_FLOAT_EQ(coffin.tiling_y, 0.88f);
    EXPECT_FLOAT_EQ(coffin.offset_x, -0.25f);
    EXPECT_FLOAT_EQ(coffin.offset_y, 0.04f);
    NailTilingOffset outside = p.GetTilingOffset(static_cast<NailShape>(12));
    EXPECT_EQ(outside.tiling_x + outside.tiling_y + outside.offset_x + outside.offset_y, 0.0f);
}

TEST_F(ProgressTest, ExtremeValuesSetDuringARunGiveClampedAnswers) {
    Progress& p = Progress::Instance();
    p.SetCurrentLevel(INT_MAX);  // setters store what they are given
    p.SetLevelMultiplier(INT_MAX);
    p.SetCurrentVipLevel(INT_MAX);
    // INT_MAX cycles of 105 levels do not fit in 32 bits, so the answer stops at INT_MAX instead
    // of wrapping to a negative level.
    EXPECT_EQ(p.OverallLevel(), INT_MAX);
    EXPECT_EQ(p.GetInstaLikes(), INT_MAX);
    // The reward takes no argument; it depends on the VIP level set above, so that call has to
    // come first.
    EXPECT_EQ(ProgressUtils::GetVipLevelReward(), INT_MAX);
    EXPECT_GT(p.CurrentMilestone(), 0);
    // Past the last unlock there is no next item. Callers have to check IsValid, and the ratio is
    // 0 rather than a division by an empty stretch.
    UnlockInfo info = p.GetNextUnlockInfo(p.CurrentLevel());
    EXPECT_FALSE(info.nextItem.IsValid());
    EXPECT_EQ(info.unlockProgressRatio, 0.0f);
}

TEST_F(ProgressTest, AStoredValueOutsideItsSenseIsBroughtIntoRangeWhenReadAndLogged) {
    struct Case {
        const char* member;
        const char* stored;
        std::function<int32_t(const ProgressData&)> field;
        int32_t read;
    };
    // These numbers fit in 32 bits and can be read, but lie outside what their member allows. Each
    // goes to the nearer end of its range and not to its fresh value: a level of 2147483647
    // becomes 105, not 1.
    const Case cases[] = {
        {"currentLevel", "0", [](auto& d) { return d.currentLevel; }, 1},
        {"currentLevel", "-7", [](auto& d) { return d.currentLevel; }, 1},
        {"currentLevel", "2147483647", [](auto& d) { return d.currentLevel; }, 105},
        {"currency", "-50", [](auto& d) { return d.currency; }, 0},
        {"level_multiplier", "-1", [](auto& d) { return d.level_multiplier; }, 0},
        {"level_multiplier", "2147483647", [](auto& d) { return d.level_multiplier; }, Progress::kMaxCycles},
        {"currentVipLevel", "-3", [](auto& d) { return d.currentVipLevel; }, 0},
        {"currentVipLevel", "2147483647", [](auto& d) { return d.currentVipLevel; }, Progress::kMaxVipLevels},
        {"interiorLevel", "0", [](auto& d) { return d.interiorLevel; }, 1},
        {"wallLevel", "99", [](auto& d) { return d.wallLevel; }, 6},
        {"filerLevel", "2147483647", [](auto& d) { return d.filerLevel; }, Progress::kMaxCounter},
        {"marble_paint_progress", "2147483647", [](auto& d) { return d.marble_paint_progress; }, Progress::kMaxCounter},
        {"selectedMachine", "40", [](auto& d) { return d.selectedMachine; }, 7},
        {"selected_level_in_poslishing", "-2", [](auto& d) { return d.selected_level_in_poslishing; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.stored);
        mStore.DeleteAll();
        engine::Log::StartCapture();
        // For currency and wallLevel the member appears twice in the text, and the expected
        // results depend on the later one being read: -50 becomes 0 although 77 stands before it.
        StoreRecord(std::string(R"({"currency":77,"wallLevel":3,")") + c.member + "\":" + c.stored + "}");
        Progress& p = Restart();
        EXPECT_EQ(c.field(p.Data()), c.read);
        EXPECT_TRUE(engine::Log::CapturedContains(std::string(c.member) + " = " + c.stored + " is outside"));
        // The neighbouring values must come through unchanged, except when the neighbour is the
        // member under test.
        if (std::string(c.member) != "currency") {
            EXPECT_EQ(p.Currency(), 77);
        }
        if (std::string(c.member) != "wallLevel") {
            EXPECT_EQ(p.WallLevel(), 3);
        }
    }
}

TEST_F(ProgressTest, ARecordAtTheEdgeOfEveryRangeStillPaysEveryRewardWithoutOverflow) {
    // The level, multiplier and VIP level are far above their limits and are cut down on loading.
    // The currency stays as stored, 647 below INT_MAX, so that a larger reward has to run into the
    // limit.
    StoreRecord(R"({"currentLevel":2147483647,"level_multiplier":2147483647,"currentVipLevel":2147483647,"currency":2147483000})");
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.CurrentLevel(), 105);
    // Every pay of the game's screens at the largest cycle count fits the coins' 32 bits...
    const int64_t vipVideo = 10 * static_cast<int64_t>(ProgressUtils::GetVipLevelReward());
    EXPECT_LT(vipVideo, INT_MAX);
    EXPECT_GT(ProgressUtils::GetVipLevelReward(), 0);
    EXPECT_GT(p.GetInstaLikes(), 0);
    EXPECT_LT(p.GetInstaLikes(), INT_MAX);
    // ...and sums saturate instead of wrapping.
    p.AddCurrency(vipVideo);
    EXPECT_EQ(p.Currency(), INT_MAX);
    // From INT_MAX this would lead to -500; the currency stops at 0 instead.
    p.AddCurrency(-static_cast<int64_t>(INT_MAX) - 500);
    EXPECT_EQ(p.Currency(), 0);
}

TEST_F(ProgressTest, ClaimedListsAreSetsThatNeverGainAnIdTheyHold) {
    StoreRecord(R"({"unlocked_machines":[1,7,6,4,5,5,6,7,0,99],"unlocked_filers":[3,3]})");
    Progress& p = Progress::Instance();
    // The first occurrence of each id keeps its place, the repeats are dropped, and 0 and 99 go
    // because no machine has those ids.
    EXPECT_EQ(p.UnlockedMachines(), (std::vector<int32_t>{1, 7, 6, 4, 5}));
    EXPECT_EQ(p.UnlockedFilers(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(engine::Log::CapturedContains("repeated or unknown id"));
    p.ClaimTool(ToolFamily::Machine, 5, ClaimSteps{.raiseToolLevel = false});
    // This claim leaves out no step, so it runs the tool level as well; the list still must not
    // gain a second 3.
    p.ClaimTool(ToolFamily::Filer, 3);
    EXPECT_EQ(Stored().unlocked_machines, (std::vector<int32_t>{1, 7, 6, 4, 5}));
    EXPECT_EQ(Stored().unlocked_filers, (std::vector<int32_t>{3}));
    EXPECT_EQ(p.SelectedMachine(), 5);  // still equipped
}

TEST_F(ProgressTest, AMemberNestedFarTooDeepCostsOnlyItself) {
    // Deep enough that a reader calling itself once for each bracket would be likely to run out of
    // stack.
    const int depth = 300000;
    StoreRecord(R"({"currentLevel":40,"unlocked_filers":)" + std::string(depth, '[') + std::string(depth, ']') +
                R"(,"note":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"wallLevel":3})");
    Progress& p = Progress::Instance();
    // One good member stands before the deep values and one after them, so the reader has to find
    // where each nesting ends and carry on from there.
    EXPECT_EQ(p.CurrentLevel(), 40);
    EXPECT_EQ(p.WallLevel(), 3);
    EXPECT_TRUE(p.UnlockedFilers().empty());
    // The filers list was replaced by a fresh one, and that alone is enough for the whole text to
    // be kept aside.
    EXPECT_FALSE(p.KeptAsideKey().empty());

    // A whole record that is one deep list is no record: a fresh one, the text kept aside.
    mStore.DeleteAll();
    StoreRecord(std::string(depth, '[') + std::string(depth, ']'));
    Progress& again = Restart();
    EXPECT_EQ(again.CurrentLevel(), 1);
    EXPECT_EQ(again.KeptAsideKey(), "progress_broken");
}
