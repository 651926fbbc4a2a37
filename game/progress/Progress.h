// Progress: the one owner of the player's lasting record (ProgressData), its change events, the
// values derived from it and the queries over it. Every other part of the game reads and changes
// progress only through here. Not for content tables (Config) or table-only rules (ProgressUtils).
// Call order: Progress::Instance() loads the record on first use; every setter then writes the
// whole record to the preference store under "progress" before it raises its event.
//
// Overview of the public API
// --------------------------
//   Progress& p = Progress::Instance();          // made and loaded on first use, one per run
//
//   Properties: a getter and a setter per record field, e.g. Currency() / SetCurrency(int).
//     Ordinary setters: log, write the field, Save(), raise the event (if any). No setter
//     compares with the old value: setting the same value saves and raises again.
//     SetCurrentLevel also raises OnCurrentMilestoneChanged after OnCurrentLevelChanged when the
//     milestone changed. SetFilerLevel / SetStickerLevel / SetMachineLevel raise
//     OnToolsUpgraded BEFORE the write, and only when the value rises.
//     Values are stored as given (no range checks); a stored record is brought into its ranges
//     when it is read (each change logged), and every reader here stays safe with any value.
//   Claimed tool lists: UnlockedFilers() etc. hand out the record's own list by reference;
//     appending does not save by itself (the next setter does).
//   Tools by family: ClaimTool(family, id, steps) is THE claim sequence for every screen that
//     grants a tool; RebuildClaimedToolsFromFlags() rebuilds the lists from the
//     "unlocked_filers"/"unlocked_stickers"/"unlocked_machines" + id keys (hub start-up).
//   Events (engine::Event<>, subscribe with RAII engine::Subscription):
//     OnCurrencyChanged, OnCurrentLevelChanged, OnCurrentMilestoneChanged, OnSalonUpgraded,
//     OnHapticsChanged, OnSoundChanged, OnSFXChanged, OnToolsUpgraded.
//   Derived: OverallLevel(), CurrentMilestone(), CanAfford(price), GetInstaLikes(),
//     GetUpgradePrice(stage, prices), GetInteriorPrice(), GetWallPrice(), GetFloorPrice().
//   Queries: Get<Kind>Status, Get<Kind>UnlockAtLevel (a milestone, "day"), GetNextUnlockInfo,
//     GetNextCustomerRequestColorMixTest, GetStencilGradientColor, GetPowderGradientColor,
//     GetTilingOffset.
//   Run-time only (not stored): SelectedAccessory, SelectedNailShape, SelectedPowder,
//     skinColorForNextCharacter.
//
// A stored "progress" text that cannot be read (not JSON, or a member of the wrong type) is
// kept under "progress_broken" (or "progress_broken_2", ...) and the game starts from a fresh
// record; the next save replaces "progress" with a valid record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/progress/Config.h"
#include "game/progress/Enums.h"
#include "game/progress/Item.h"
#include "game/progress/ProgressData.h"
#include "game/progress/Records.h"
#include "game/progress/Tool.h"

// Which steps of the claim sequence a granting screen takes. All four by default: the tool-unlock
// screen, the mini shop and the store popup. The tools screen and the spin wheel leave the tool
// level alone: use ClaimSteps{.raiseToolLevel = false}.
struct ClaimSteps {
    bool raiseToolLevel = true;    // FilerLevel / StickerLevel / MachineLevel += 1 (raises OnToolsUpgraded)
    bool addToClaimedList = true;  // append the tool id to the family's claimed list
    bool setUnlockFlag = true;     // set the preference key "unlocked_<family>" + id to 1
    bool equip = true;             // SelectedFiler / SelectedSticker / SelectedMachine = id (saves)
};

// The progress singleton. Owns its ProgressData for the whole run; lives until the run ends.
class Progress {
public:
    // Preference key of the stored record.
    static constexpr const char* PROGRESS_KEY = "progress";
    // First preference key under which an unreadable stored record is kept aside.
    static constexpr const char* BROKEN_PROGRESS_KEY = "progress_broken";

    // The single instance; created and loaded on first use.
    static Progress& Instance();

    // ---- Run-time choices (not stored) -------------------------------------------------------
    Accessory SelectedAccessory = Accessory::Request1;  // accessory placed for the current customer
    NailShape SelectedNailShape = NailShape::Oval;      // nail shape chosen for the current customer
    Powder SelectedPowder = Powder::Peach;              // powder chosen for the current customer
    int32_t skinColorForNextCharacter = 0;              // skin colour (0 to 5) of the next customer

    // ---- Change events (raised synchronously from inside the setters) --------------------------
    engine::Event<> OnCurrencyChanged;          // Currency was set
    engine::Event<> OnCurrentLevelChanged;      // CurrentLevel was set
    engine::Event<> OnCurrentMilestoneChanged;  // CurrentLevel was set and the milestone changed
    engine::Event<> OnSalonUpgraded;            // InteriorLevel, WallLevel or FloorLevel was set
    engine::Event<> OnHapticsChanged;           // HapticsStatus was set
    engine::Event<> OnSoundChanged;             // SoundStatus was set
    engine::Event<> OnSFXChanged;               // SFXStatus was set
    engine::Event<> OnToolsUpgraded;            // a tool level is about to rise (old value still readable)

    // ---- Properties (field of the record; event) ----------------------------------------------
    // Coins owned; raises OnCurrencyChanged.
    int32_t Currency() const { return mData.currency; }
    void SetCurrency(int32_t value);
    // Adds (or with a negative amount takes) coins, the sum kept within 0..2^31 − 1; through SetCurrency.
    void AddCurrency(int64_t amount);

    // ---- Coins on their way to the counter (run time only) ------------------------------------
    // Earned coins are in the record (and saved) the moment they are earned; a screen that flies
    // them into the counter holds them back from the counter's display until they land, so the
    // flight only shows what is already saved. Each call raises OnCurrencyChanged.
    void HoldCoinsFromDisplay(int64_t amount);
    void ShowHeldCoins(int64_t amount);
    // The coins the counter shows: Currency less the coins still on their way.
    int32_t ShownCurrency() const;
    int64_t CoinsOnTheWay() const { return mCoinsOnTheWay; }
    // Level within the cycle; raises OnCurrentLevelChanged, then OnCurrentMilestoneChanged if the milestone changed.
    int32_t CurrentLevel() const { return mData.currentLevel; }
    void SetCurrentLevel(int32_t value);
    // VIP levels scheduled so far.
    int32_t CurrentVipLevel() const { return mData.currentVipLevel; }
    void SetCurrentVipLevel(int32_t value);
    // Kept, not used by the game.
    int32_t CurrentLayeredNailLevel() const { return mData.currentLayeredNailLevel; }
    void SetCurrentLayeredNailLevel(int32_t value);
    // Steps begun in the current level (analytics only).
    int32_t CurrentMiniLevel() const { return mData.currentMiniLevel; }
    void SetCurrentMiniLevel(int32_t value);
    // Completed 105-level cycles; raises no event (CurrentMilestone depends on it nonetheless).
    int32_t LevelMultiplier() const { return mData.level_multiplier; }
    void SetLevelMultiplier(int32_t value);
    // Level for which the hub last spawned a regular customer.
    int32_t LastLevelOfCharacterSpawn() const { return mData.last_levelof_character_spawn; }
    void SetLastLevelOfCharacterSpawn(int32_t value);
    // Salon interior stage; raises OnSalonUpgraded.
    int32_t InteriorLevel() const { return mData.interiorLevel; }
    void SetInteriorLevel(int32_t value);
    // Salon wall stage; raises OnSalonUpgraded.
    int32_t WallLevel() const { return mData.wallLevel; }
    void SetWallLevel(int32_t value);
    // Salon floor stage; raises OnSalonUpgraded.
    int32_t FloorLevel() const { return mData.floorLevel; }
    void SetFloorLevel(int32_t value);
    // Filers gained; raises OnToolsUpgraded before the write when the value rises.
    int32_t FilerLevel() const { return mData.filerLevel; }
    void SetFilerLevel(int32_t value);
    // Stickers gained; as SetFilerLevel.
    int32_t StickerLevel() const { return mData.stickerLevel; }
    void SetStickerLevel(int32_t value);
    // Machines gained; as SetFilerLevel.
    int32_t MachineLevel() const { return mData.machineLevel; }
    void SetMachineLevel(int32_t value);
    // Tool id of the equipped filer.
    int32_t SelectedFiler() const { return mData.selectedFiler; }
    void SetSelectedFiler(int32_t toolId);
    // Tool id of the equipped sticker.
    int32_t SelectedSticker() const { return mData.selectedSticker; }
    void SetSelectedSticker(int32_t toolId);
    // Tool id of the equipped machine.
    int32_t SelectedMachine() const { return mData.selectedMachine; }
    void SetSelectedMachine(int32_t toolId);
    // Stencil chosen in the current decoration step.
    bool IsStencilStep() const { return mData.isStencilStep; }
    void SetIsStencilStep(bool value);
    // Accessories opened in the current decoration step.
    bool IsAccessoriesStep() const { return mData.isAccessoriesStep; }
    void SetIsAccessoriesStep(bool value);
    // The next level to be played is a VIP level.
    bool IS_VIP_LEVEL() const { return mData.isVipLevel; }
    void SetIS_VIP_LEVEL(bool value);
    // The hub has spawned the scheduled VIP customer.
    bool IS_VIP_SPAWNED() const { return mData.isVipSpawned; }
    void SetIS_VIP_SPAWNED(bool value);
    // The reward phases of a finished VIP level are running.
    bool IS_VIP_PROGRESS() const { return mData.isVipProgres; }
    void SetIS_VIP_PROGRESS(bool value);
    // Kept; cleared at start-up together with the VIP flags.
    bool IS_LayeredNails_LEVEL() const { return mData.isLayeredNailsLevel; }
    void SetIS_LayeredNails_LEVEL(bool value);
    // Kept, not used by the game.
    bool IS_LayeredNails_SPAWNED() const { return mData.isLayeredNailsSpawned; }
    void SetIS_LayeredNails_SPAWNED(bool value);
    // Kept, not used by the game.
    bool IS_LayeredNails_PROGRESS() const { return mData.isLayeredNailsProgres; }
    void SetIS_LayeredNails_PROGRESS(bool value);
    // Haptics switch; raises OnHapticsChanged.
    bool HapticsStatus() const { return mData.isHapticsOn; }
    void SetHapticsStatus(bool value);
    // Sound switch; raises OnSoundChanged.
    bool SoundStatus() const { return mData.isSoundOn; }
    void SetSoundStatus(bool value);
    // Sound-effects switch; raises OnSFXChanged.
    bool SFXStatus() const { return mData.isSFXOn; }
    void SetSFXStatus(bool value);
    // Counter of the marble-painting schedule.
    int32_t MarblePaintProgress() const { return mData.marble_paint_progress; }
    void SetMarblePaintProgress(int32_t value);
    // Part of the marble-painting schedule.
    bool IsMarbleAvailable() const { return mData.is_marbleAvailable; }
    void SetIsMarbleAvailable(bool value);
    // Decoration option of the current level: 1 stencil, 2 accessories, 3 marble, 4 free painting.
    int32_t SelectedLevelInPolishing() const { return mData.selected_level_in_poslishing; }
    void SetSelectedLevelInPolishing(int32_t value);

    // ---- Claimed tools -------------------------------------------------------------------------
    // The record's own list of claimed filer ids; append in place. Appending does not save.
    std::vector<int32_t>& UnlockedFilers() { return mData.unlocked_filers; }
    // Replaces the list; no log, no save, no event.
    void SetUnlockedFilers(std::vector<int32_t> ids) { mData.unlocked_filers = std::move(ids); }
    // The record's own list of claimed sticker ids.
    std::vector<int32_t>& UnlockedStickers() { return mData.unlocked_stickers; }
    // Replaces the list; no log, no save, no event.
    void SetUnlockedStickers(std::vector<int32_t> ids) { mData.unlocked_stickers = std::move(ids); }
    // The record's own list of claimed machine ids.
    std::vector<int32_t>& UnlockedMachines() { return mData.unlocked_machines; }
    // Replaces the list; no log, no save, no event.
    void SetUnlockedMachines(std::vector<int32_t> ids) { mData.unlocked_machines = std::move(ids); }

    // The claimed list of a family (the same list as UnlockedFilers() etc.).
    std::vector<int32_t>& UnlockedTools(ToolFamily family);
    const std::vector<int32_t>& UnlockedTools(ToolFamily family) const;
    // True when the family's claimed list holds `toolId`.
    bool IsToolClaimed(ToolFamily family, int32_t toolId) const;
    // The family's tool level (FilerLevel, StickerLevel or MachineLevel).
    int32_t ToolLevel(ToolFamily family) const;
    // Sets the family's tool level through its setter (OnToolsUpgraded before the write).
    void SetToolLevel(ToolFamily family, int32_t value);
    // The family's equipped tool id (SelectedFiler, SelectedSticker or SelectedMachine).
    int32_t SelectedTool(ToolFamily family) const;
    // Equips a tool of the family through its setter (saves).
    void SetSelectedTool(ToolFamily family, int32_t toolId);

    // The claim sequence, in this order: tool level + 1; append the id to the claimed list; set
    // the unlock flag key to 1; equip the id (which saves the list). Steps left out are skipped;
    // when the list is appended but the tool is not equipped, the record is saved at the end so
    // the append is not lost. An id outside 1..ToolCount(family) is refused with a log line; an id
    // the list already holds is not appended again.
    void ClaimTool(ToolFamily family, int32_t toolId, ClaimSteps steps = {});
    // The same for a Tool value; nothing (and a log line) for an invalid Tool.
    void ClaimTool(const Tool& tool, ClaimSteps steps = {});
    // Hub start-up: sets "unlocked_filers1", "unlocked_stickers1", "unlocked_machines1" to 1, then
    // appends to each family's list every id whose unlock flag key holds 1 and that the list
    // lacks, so repeated starts do not grow the record. The lists are not cleared first (a stored
    // list that repeats ids is kept as it is; readers test membership). Does not save.
    void RebuildClaimedToolsFromFlags();

    // ---- Derived values ------------------------------------------------------------------------
    // currentLevel + 105 × level_multiplier (clamped to the int32 range).
    int32_t OverallLevel() const;
    // The milestone ("day") of the overall level.
    int32_t CurrentMilestone() const;
    // True when the coins owned reach `price`.
    bool CanAfford(int32_t price) const;
    // Likes shown on the scoring screen: 50 × overall level + 250.
    int32_t GetInstaLikes() const;
    // Price of the next stage: prices[min(stage − 1, size − 1)]; stages below 1 read the first
    // entry, an empty table gives 0.
    static int32_t GetUpgradePrice(int32_t currentUpgradeLevel, std::span<const int> prices);
    // Price of the next interior stage.
    int32_t GetInteriorPrice() const;
    // Price of the next wall stage.
    int32_t GetWallPrice() const;
    // Price of the next floor stage.
    int32_t GetFloorPrice() const;
    // Writes the whole record under "progress" (the preference store decides when it reaches disk).
    void Save();
    // Writes the record and has the preference store put it on disk now: for what the player has
    // just earned (a level's pay, a watched video's reward, a prize).
    void SaveNow();

    // Ranges a record is read into (beyond them no build writes a value, and sums would overflow).
    static constexpr int32_t kMaxCycles = 10000;
    static constexpr int32_t kMaxVipLevels = 1000000;
    static constexpr int32_t kMaxCounter = 1000000000;

    // ---- Queries (each logs its argument) -------------------------------------------------------
    // Unlocked when reached by level or in a later cycle; Locked otherwise or when not in the table.
    ItemStatus GetNailShapeStatus(NailShape nailShape) const;
    ItemStatus GetPowderStatus(Powder powder) const;
    ItemStatus GetItemStatus(const Item& item) const;
    // Unlocked when claimed, reached by level or in a later cycle; Locked otherwise or when not in the table.
    ItemStatus GetFilerStatus(Filing filing) const;
    ItemStatus GetStickerStatus(Sticker sticker) const;
    ItemStatus GetMachineStatus(Machine machine) const;
    ItemStatus GetToolStatus(const Tool& tool) const;
    // Milestone ("day") from which the member is available; 0 when it is not in the table.
    int32_t GetNailUnlockAtLevel(NailShape nailShape) const;
    int32_t GetPowderUnlockAtLevel(Powder powder) const;
    int32_t GetFilerUnlockAtLevel(Filing filing) const;
    int32_t GetStickerUnlockAtLevel(Sticker sticker) const;
    int32_t GetMachineUnlockAtLevel(Machine machine) const;
    // Unlock progress around `level` (usually CurrentLevel()) with the stored level multiplier;
    // both ratios are 0 when no item is left to unlock (from level 91 on, and in later cycles).
    UnlockInfo GetNextUnlockInfo(int32_t level) const;
    // The request of the current level's customer: row (currentLevel − 1) mod 105 (any level is safe).
    CustomerRequestColorMixTest GetNextCustomerRequestColorMixTest() const;
    // Gradient ends of a stencil colour.
    StencilGradientColor GetStencilGradientColor(StencilColor color) const;
    // Gradient ends of a powder.
    PowderGradientColor GetPowderGradientColor(Powder color) const;
    // Stencil texture placement on a nail shape.
    NailTilingOffset GetTilingOffset(NailShape nailShape) const;

    // ---- Inspection ----------------------------------------------------------------------------
    // The record as it stands (read-only).
    const ProgressData& Data() const { return mData; }
    // The preference key under which an unreadable stored record was kept at load; empty if none.
    const std::string& KeptAsideKey() const { return mKeptAsideKey; }

    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() = default;

private:
    friend class engine::Single<Progress>;
    Progress();

    void Load();
    void BringIntoRange();
    std::string KeepAside(const std::string& text);
    template <class T>
    void SetField(std::string_view property, T& field, T value, engine::Event<>* changed);
    void SetToolLevelField(std::string_view property, int32_t& field, int32_t value);

    ProgressData mData;
    std::string mKeptAsideKey;
    int64_t mCoinsOnTheWay = 0;
};
