/*
 * Fills three offer slots with the next locked tool of each family and hands a tool over after a
 * watched video. Each enable refills the slots; a button press then starts a video, and its
 * callback logs the offer, claims the tool and switches the slot to its claimed look. The slot
 * number ties a button to its item, its family and its stored row, so those three orders must
 * agree.
 */
#include "game/rewards/StorePopupUi.h"

#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AudioController.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"
#include "game/rewards/RewardRules.h"

namespace {
}  // namespace

// Slot 0 is the filer, 1 the sticker, and any other number falls through to the machine. The
// reference lets FillSlot store a row and TakeWithVideo read it back.
int32_t& StorePopupUi::IndexOf(int slot) {
    return slot == 0 ? indexOfNextFilerToUnlock : slot == 1 ? indexOfNextStickerToUnlock : indexOfNextMachineToUnlock;
}

bool StorePopupUi::GetAllUnlocked() {
    indexOfNextFilerToUnlock = ProgressUtils::GetNextFillerToUnlock().second;
    indexOfNextStickerToUnlock = ProgressUtils::GetNextStickerToUnlock().second;
    indexOfNextMachineToUnlock = ProgressUtils::GetNextMachineToUnlock().second;
    return indexOfNextFilerToUnlock == -1 && indexOfNextStickerToUnlock == -1 && indexOfNextMachineToUnlock == -1;
}

void StorePopupUi::Awake() {
    for (int slot = 0; slot < 3; ++slot)
        if (items[slot].rv_button) mClicks += items[slot].rv_button->onClick.Subscribe([this, slot] { TakeWithVideo(slot); });
    if (closeButton) mClicks += closeButton->onClick.Subscribe([this] { PhaseEndRequested.Raise(false); });
}

void StorePopupUi::OnEnable() {
    mWatching = false;
    // The buttons are reset before FillSlot runs, because FillSlot turns a slot with nothing left
    // to claimed; the other order would undo that.
    for (UnlockableItem& item : items) {
        SetActive(item.rv_button, true);
        SetActive(item.claimed_button, false);
    }
    for (int slot = 0; slot < 3; ++slot) FillSlot(slot);
    if (AudioController::instance && clip) AudioController::instance->PlayAudio(clip);
}

void StorePopupUi::FillSlot(int slot) {
    UnlockableItem& item = items[static_cast<size_t>(slot)];
    const ToolFamily family = kShopFamilies[static_cast<size_t>(slot)];
    const int32_t row = ProgressUtils::GetNextToolToUnlock(family).second;
    IndexOf(slot) = row;
    if (row == -1) {
        SetActive(item.claimed_button, true);
        if (item.claimed_button) item.claimed_button->interactable = false;
        SetActive(item.rv_button, false);
        SetActive(item.coins_button, false);
        return;
    }
    if (item.image)
        item.image->sprite = engine::Resources::Load<engine::Sprite>(std::string(ToolIconPath(family)) + std::string(RewardRules::ToolOfRow(row).Name()));
}

void StorePopupUi::TakeWithVideo(int slot) {
    // One flag covers all three slots: while a video for slot 0 runs, a press on slot 2 is
    // ignored.
    if (mWatching || items[static_cast<size_t>(slot)].Claimed()) return;
    mWatching = true;
    VeskManager::Instance().ShowRewardingAd("storePopupReward", [this, slot, alive = engine::Handle<StorePopupUi>(this)](bool shouldReward) {
        // The popup may be gone when the video returns, so the handle is checked before any member
        // is touched. mWatching is cleared before the result is read, so a refused reward leaves
        // the slot open for another try.
        if (!alive.Get()) return;
        mWatching = false;
        UnlockableItem& item = items[static_cast<size_t>(slot)];
        if (!shouldReward || item.Claimed()) return;
        const ToolFamily family = kShopFamilies[static_cast<size_t>(slot)];
        Progress& p = Progress::Instance();
        VeskAnalyticsManager::LogCustomEvent("storePopUpItemPurchased",
                                             AnalyticsParams{{"type", "RV"},
                                                             {"item", std::string(ShopItemName(family))},
                                                             {"price", 0},
                                                             {"balance", static_cast<int64_t>(p.Currency())}});
        if (IndexOf(slot) != -1) p.ClaimTool(RewardRules::ToolOfRow(IndexOf(slot)));
        SetActive(item.coins_button, false);
        SetActive(item.rv_button, false);
        SetActive(item.claimed_button, true);
    });
}
