/*
 * Fills three tabs of tool slots from the player's progress and turns taps into equipping or
 * claiming. Awake binds the slot buttons once. OnEnable then clears the impression flags and opens
 * the sticker tab, and every tab change ends in RefreshPage, which redraws that one kind from
 * Progress. Claims go through mOffers, whose callback updates Progress and redraws, so the page
 * keeps no ownership record of its own beyond the last count. Tool ids start at 1 while slot
 * indices and enumeration values start at 0, and the helpers below convert between them.
 */
#include "game/hub/ToolsUi.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

namespace {

// Takes an id, not a value: id 3 becomes enumeration value 2. The Machine case breaks out to the
// final return, so every path returns a name; StatusOf and UnlockDayOf have the same shape.
std::string ToolName(ToolFamily family, int32_t toolId) {
    const int v = toolId - 1;
    switch (family) {
        case ToolFamily::Filer: return std::string(EnumName(static_cast<Filing>(v)));
        case ToolFamily::Sticker: return std::string(EnumName(static_cast<Sticker>(v)));
        case ToolFamily::Machine: break;
    }
    return std::string(EnumName(static_cast<Machine>(v)));
}

// Takes the zero-based value, unlike ToolName, so RefreshPage passes its loop index here and index
// + 1 where an id is wanted.
ItemStatus StatusOf(ToolFamily family, int value) {
    Progress& p = Progress::Instance();
    switch (family) {
        case ToolFamily::Filer: return p.GetFilerStatus(static_cast<Filing>(value));
        case ToolFamily::Sticker: return p.GetStickerStatus(static_cast<Sticker>(value));
        case ToolFamily::Machine: break;
    }
    return p.GetMachineStatus(static_cast<Machine>(value));
}

// Zero-based like StatusOf. The level Progress returns is what the slot's note shows as a day.
int32_t UnlockDayOf(ToolFamily family, int value) {
    Progress& p = Progress::Instance();
    switch (family) {
        case ToolFamily::Filer: return p.GetFilerUnlockAtLevel(static_cast<Filing>(value));
        case ToolFamily::Sticker: return p.GetStickerUnlockAtLevel(static_cast<Sticker>(value));
        case ToolFamily::Machine: break;
    }
    return p.GetMachineUnlockAtLevel(static_cast<Machine>(value));
}

const char* FamilyName(ToolFamily family) {
    return family == ToolFamily::Filer ? "filer" : family == ToolFamily::Sticker ? "sticker" : "machine";
}
}  // namespace

// The whole text must be a number that fits 16 bits: "12" gives 12, while "12a", "40000" and an
// empty text give 0. Zero can stand for failure because ids start at 1. A text such as "-3" does
// parse, so callers still have to check the range.
int32_t ToolsUi::ParseId(const std::string& id) {
    int16_t value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size()) {
        DebugLogger::Log("ToolsUi", "ParseId -> not a tool id", "id", id);
        return 0;
    }
    return value;
}

ToolsUi::Kind& ToolsUi::KindOf(ToolFamily family) {
    return family == ToolFamily::Filer ? filer : family == ToolFamily::Sticker ? sticker : machine;
}

// Describes one claim for the rewarded video. RefreshPage uses it when offering and Claim when
// watching, so both name the same award and location for a tool.
RvPlacement ToolsUi::Placement(ToolFamily family, int32_t toolId) {
    switch (family) {
        case ToolFamily::Filer:
            return {.awardType = "filerClaim", .awardName = ToolName(family, toolId), .location = ClaimFilerLocation};
        case ToolFamily::Sticker:
            return {.awardType = "stickerClaim", .awardName = ToolName(family, toolId), .location = StickerClaimLocation};
        case ToolFamily::Machine: break;
    }
    return {.awardType = "machineClaim", .awardName = ToolName(family, toolId), .location = ClaimMachineLocation};
}

void ToolsUi::Awake() {
    // Each slot's id and its bindings: the slot equips (and the page follows), the claim button claims.
    for (ToolFamily family : {ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine}) {
        Kind& kind = KindOf(family);
        for (size_t i = 0; i < kind.slots.size(); ++i) {
            Slot& slot = kind.slots[i];
            // Slot index 0 gets id "1". This text is what a click later parses, so it has to agree
            // with the slot's position.
            if (slot.id) slot.id->SetText(std::to_string(i + 1));
            engine::Text* idText = slot.id;
            const std::string fallbackId = std::to_string(i + 1);
            // Reads the label at click time rather than now; a slot without a label uses its
            // position. Everything is captured by value because the loop variables are gone when a
            // click arrives.
            auto idOf = [idText, fallbackId] { return idText ? idText->text : fallbackId; };
            if (slot.button)
                UiKit::OnClick(*slot.button, [this, family, idOf] {
                    // Equip only changes Progress, so the redraw must follow it for the equipped
                    // mark to move.
                    Equip(family, idOf());
                    RefreshPage(family);
                });
            if (slot.btn_claim) UiKit::OnClick(*slot.btn_claim, [this, family, idOf] { Claim(family, idOf()); });
        }
    }
}

void ToolsUi::OnEnable() {
    mOffers.OnShown();
    // Must come before OpenTabOf, whose refresh already reads the flag; otherwise a second showing
    // would send no impressions.
    filer.impressionSent = sticker.impressionSent = machine.impressionSent = false;
    OpenTabOf(ToolFamily::Sticker);
}

void ToolsUi::OnDisable() { mOffers.OnHidden(); }

// All three kinds are switched so that exactly one page stays visible, but only the opened one is
// refreshed. The other two keep their old look until their own tab is opened.
void ToolsUi::OpenTabOf(ToolFamily family) {
    mOpenTab = family;
    for (ToolFamily f : {ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine}) {
        Kind& kind = KindOf(f);
        const bool open = f == family;
        SetActive(kind.panel, open);
        SetActive(kind.tabActive, open);
        SetActive(kind.progress, open);
    }
    RefreshPage(family);
}

void ToolsUi::FilerTab() { OpenTabOf(ToolFamily::Filer); }
void ToolsUi::StickerTab() { OpenTabOf(ToolFamily::Sticker); }
void ToolsUi::machineTab() { OpenTabOf(ToolFamily::Machine); }

void ToolsUi::RefreshPage(ToolFamily family) {
    Progress& p = Progress::Instance();
    Kind& kind = KindOf(family);
    // Read once, so all claim buttons drawn in this pass agree.
    const bool ready = VeskManager::Instance().IsRewardAdReady();
    const int32_t selected = p.SelectedTool(family);
    int32_t owned = 0;
    // Stops at the shorter of the two lists: with 10 tools and 12 slots, the last two slots are
    // left untouched.
    const int count = std::min<int>(ToolCount(family), static_cast<int>(kind.slots.size()));
    for (int i = 0; i < count; ++i) {
        Slot& slot = kind.slots[static_cast<size_t>(i)];
        const int32_t toolId = i + 1;
        if (StatusOf(family, i) != ItemStatus::Locked) {
            // An available but unclaimed tool is tappable too; Equip ignores that tap.
            if (slot.button) slot.button->interactable = true;
            SetActive(slot.text, false);
            SetActive(slot.locked, false);
            if (slot.img) slot.img->color = glm::vec4(1.0f);
            // The first tool counts as owned without a claim record, matching the test in Equip.
            if (i == 0 || p.IsToolClaimed(family, toolId)) {
                ++owned;
                SetActive(slot.equiped, selected == toolId);
                SetActive(slot.btn_claim, false);
                if (slot.btn_claim) mOffers.Untrack(slot.btn_claim);
            } else {
                SetActive(slot.equiped, false);
                SetActive(slot.btn_claim, true);
                // The first refresh after the screen is shown offers each claimable slot; later
                // ones, such as after equipping, only track the button.
                if (!kind.impressionSent)
                    mOffers.Offer(slot.btn_claim, Placement(family, toolId));
                else
                    mOffers.Track(slot.btn_claim);
                if (slot.btn_claim) slot.btn_claim->interactable = ready;
            }
        } else {
            SetActive(slot.equiped, false);
            SetActive(slot.btn_claim, false);
            // A button that is hidden must also leave the tracked set, which otherwise keeps
            // steering its clickability.
            if (slot.btn_claim) mOffers.Untrack(slot.btn_claim);
            SetActive(slot.locked, true);
            SetActive(slot.text, true);
            if (slot.img) slot.img->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);
            if (slot.text)
                slot.text->SetText(UiKit::Text("unlock_on_day", "Unlocks on Day ") + std::to_string(UnlockDayOf(family, i)));
            if (slot.button) slot.button->interactable = false;
        }
    }
    kind.shownCount = owned;
    if (kind.progress) {
        if (engine::Transform* t = kind.progress->transform().Find("text"))
            if (auto* text = t->gameObject().GetComponent<engine::Text>())
                text->SetText(std::to_string(owned) + "/" + std::to_string(kind.slots.size()));
        if (engine::Transform* t = kind.progress->transform().Find("progress"))
            if (auto* fill = t->gameObject().GetComponent<engine::Image>())
                fill->fillAmount = kind.slots.empty() ? 0.0f : static_cast<float>(owned) / static_cast<float>(kind.slots.size());
    }
    // Set only after the loop, so that every claimable slot of the first pass is offered and not
    // just the first one.
    kind.impressionSent = true;
}

void ToolsUi::Claim(ToolFamily family, const std::string& id) {
    const int32_t toolId = ParseId(id);
    // Rejects the 0 of a failed parse as well as ids past the end of the family, before Placement
    // casts the id to an enumeration value.
    if (toolId < 1 || toolId > ToolCount(family)) {
        DebugLogger::Log("ToolsUi", std::string("Claim -> no ") + FamilyName(family) + " with id", "id", id);
        return;
    }
    DebugLogger::Log("ToolsUi", std::string("Claim -> ") + FamilyName(family), "id", toolId);
    // The callback holds the parsed id, not the label, and redraws after the claim so that the
    // page reads the updated progress.
    mOffers.Watch(Placement(family, toolId), [this, family, toolId] {
        // The tools screen claims without raising the tool level; the claimed tool is equipped at once.
        Progress::Instance().ClaimTool(family, toolId, ClaimSteps{.raiseToolLevel = false});
        RefreshPage(family);
    });
}

// Changes the selection without redrawing; the slot's click handler refreshes the page afterwards,
// and other callers have to do so themselves.
void ToolsUi::Equip(ToolFamily family, const std::string& id) {
    const int32_t toolId = ParseId(id);
    Progress& p = Progress::Instance();
    // The first tool of each kind is always owned.
    if (toolId == 1 || p.IsToolClaimed(family, toolId)) {
        DebugLogger::Log("ToolsUi", std::string("Equip -> ") + FamilyName(family), "id", toolId);
        p.SetSelectedTool(family, toolId);
    }
}

void ToolsUi::ClaimFiler(const std::string& id) { Claim(ToolFamily::Filer, id); }
void ToolsUi::ClaimSticker(const std::string& id) { Claim(ToolFamily::Sticker, id); }
void ToolsUi::ClaimMachine(const std::string& id) { Claim(ToolFamily::Machine, id); }
void ToolsUi::EquipeFiler(const std::string& id) { Equip(ToolFamily::Filer, id); }
void ToolsUi::EquipeSticker(const std::string& id) { Equip(ToolFamily::Sticker, id); }
void ToolsUi::EquipeMachine(const std::string& id) { Equip(ToolFamily::Machine, id); }
void ToolsUi::_OnBackClicked() { OnBackClicked.Raise(); }
