/*
 * Runs a three-slot shop in which slot 0 is the filer, 1 the sticker and 2 the machine. SetUpSlots
 * chooses between the coin and the video button from the player's balance, and DrawOffers picks a
 * random locked tool per slot and stores its table row through IndexOf. A purchase then goes
 * through ClaimSlot, which claims the tool of that stored row, and MarkClaimed, which switches the
 * buttons. Both video paths share mWatching, so one video at a time can be requested.
 */
#include "game/rewards/MiniShopUi.h"

#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"
#include "game/rewards/RewardRules.h"

namespace {
constexpr const char* kMiniShopUiClass = "MiniShopUi";
// The level before the current one: overall level 8 is logged as mission 7.
int64_t LastMissionId() { return static_cast<int64_t>(Progress::Instance().OverallLevel()) - 1; }
}  // namespace

// Returns a reference, so DrawOffers writes the row through it and ClaimSlot reads it back. Any
// slot other than 0 or 1 means the machine.
int32_t& MiniShopUi::IndexOf(int slot) {
    return slot == 0 ? indexOfNextFilerToUnlock : slot == 1 ? indexOfNextStickerToUnlock : indexOfNextMachineToUnlock;
}

// Writes the same three indices that DrawOffers fills with the drawn rows, so a call also replaces
// what ClaimSlot would claim for each slot.
bool MiniShopUi::GetAllUnlocked() {
    indexOfNextFilerToUnlock = ProgressUtils::GetNextFillerToUnlock().second;
    indexOfNextStickerToUnlock = ProgressUtils::GetNextStickerToUnlock().second;
    indexOfNextMachineToUnlock = ProgressUtils::GetNextMachineToUnlock().second;
    return indexOfNextFilerToUnlock == -1 && indexOfNextStickerToUnlock == -1 && indexOfNextMachineToUnlock == -1;
}

void MiniShopUi::Awake() {
    for (int slot = 0; slot < 3; ++slot) {
        if (items[slot].coins_button) mClicks += items[slot].coins_button->onClick.Subscribe([this, slot] { BuyWithCoins(slot); });
        if (items[slot].rv_button) mClicks += items[slot].rv_button->onClick.Subscribe([this, slot] { TakeWithVideo(slot); });
    }
    if (reshuffleButton) mClicks += reshuffleButton->onClick.Subscribe([this] { ReshuffleWithCoins(); });
    if (reshuffleButtonRV) mClicks += reshuffleButtonRV->onClick.Subscribe([this] { ReshuffleWithVideo(); });
    if (closeButton) mClicks += closeButton->onClick.Subscribe([this] { CloseRequested.Raise(); });
}

void MiniShopUi::OnEnable() {
    mWatching = false;
    SetUpSlots(false);
    PlayClip();
}

// Drops the ad readiness listeners while the shop is hidden; SetUpSlots in OnEnable subscribes
// again where videos are offered.
void MiniShopUi::OnDisable() {
    mSlotsReady.Reset();
    mReshuffleReady.Reset();
}

void MiniShopUi::PlayClip() {
    if (AudioController::instance && clip) AudioController::instance->PlayAudio(clip);
}

void MiniShopUi::RefreshVideoButtons(bool isReady) {
    for (UnlockableItem& item : items)
        if (!item.Claimed() && item.rv_button) item.rv_button->interactable = isReady;
}

// With refresh false each slot is set up anew and offers are drawn; with refresh true claimed
// slots are left alone and the offers stay, so just the way of paying is brought up to date.
void MiniShopUi::SetUpSlots(bool refresh) {
    Progress& p = Progress::Instance();
    const bool ready = VeskManager::Instance().IsRewardAdReady();
    for (UnlockableItem& item : items) {
        if (refresh && item.Claimed()) continue;
        // Strictly more than the price: a balance of 201 shows the coin button, exactly 200 shows
        // the video button.
        if (p.Currency() > kToolPrice) {
            SetActive(item.rv_button, false);
            SetActive(item.coins_button, true);
            if (item.coins_button) item.coins_button->interactable = true;
            SetActive(item.claimed_button, false);
        } else {
            SetActive(item.coins_button, false);
            SetActive(item.rv_button, true);
            SetActive(item.claimed_button, false);
            if (item.rv_button) item.rv_button->interactable = ready;
        }
    }
    if (p.Currency() <= kToolPrice) {
        mSlotsReady.Reset();
        // The current readiness was applied above; this keeps the video buttons in step when it
        // changes while the shop is open.
        mSlotsReady = VeskRewardedAds::ReadyEvent().Subscribe([this](bool isReady) { RefreshVideoButtons(isReady); });
    }
    RefreshReshuffleButton();
    // Has to follow the loop above, because for a family with nothing left DrawOffers hides the
    // buttons the loop has just switched on.
    if (!refresh) DrawOffers();
}

void MiniShopUi::RefreshReshuffleButton() {
    if (Progress::Instance().Currency() > kReshufflePrice) {
        SetActive(reshuffleButton, true);
        SetActive(reshuffleButtonRV, false);
        mReshuffleReady.Reset();
    } else {
        SetActive(reshuffleButton, false);
        SetActive(reshuffleButtonRV, true);
        if (reshuffleButtonRV) reshuffleButtonRV->interactable = VeskManager::Instance().IsRewardAdReady();
        mReshuffleReady.Reset();
        mReshuffleReady = VeskRewardedAds::ReadyEvent().Subscribe([this](bool isReady) {
            if (reshuffleButtonRV) reshuffleButtonRV->interactable = isReady;
        });
    }
}

void MiniShopUi::DrawOffers() {
    for (int slot = 0; slot < 3; ++slot) {
        UnlockableItem& item = items[static_cast<size_t>(slot)];
        if (item.Claimed()) continue;
        const ToolFamily family = kShopFamilies[static_cast<size_t>(slot)];
        const int32_t row = ProgressUtils::GetNextRandomToolToUnlock(family).second;
        // Stored even when it is -1, which makes ClaimSlot do nothing for this slot.
        IndexOf(slot) = row;
        // Nothing left in this family: the slot shows a disabled claimed button and no item.
        if (row == -1) {
            SetActive(item.claimed_button, true);
            if (item.claimed_button) item.claimed_button->interactable = false;
            SetActive(item.rv_button, false);
            SetActive(item.coins_button, false);
            SetActive(item.itemObject, false);
        } else {
            SetActive(item.itemObject, true);
            if (item.image)
                item.image->sprite =
                    engine::Resources::Load<engine::Sprite>(std::string(ToolIconPath(family)) + std::string(RewardRules::ToolOfRow(row).Name()));
        }
    }
}

// Claims the drawn tool, logs the purchase and takes the price for coin purchases. The caller
// checks the balance and that the slot is unclaimed; a video purchase is logged with price 0.
void MiniShopUi::ClaimSlot(int slot, bool withCoins) {
    const ToolFamily family = kShopFamilies[static_cast<size_t>(slot)];
    const int32_t row = IndexOf(slot);
    if (row == -1) return;
    Progress& p = Progress::Instance();
    p.ClaimTool(RewardRules::ToolOfRow(row));
    VeskAnalyticsManager::LogCustomEvent("skinOfferPurchased", AnalyticsParams{{"lastMissionID", LastMissionId()},
                                                                               {"purchaseType", withCoins ? "Coins" : "RV"},
                                                                               {"itemName", std::string(ShopItemName(family))},
                                                                               {"coinPrice", withCoins ? kToolPrice : 0}});
    if (withCoins) p.SetCurrency(p.Currency() - kToolPrice);
}

void MiniShopUi::MarkClaimed(int slot) {
    UnlockableItem& item = items[static_cast<size_t>(slot)];
    SetActive(item.coins_button, false);
    SetActive(item.rv_button, false);
    SetActive(item.claimed_button, true);
}

void MiniShopUi::BuyWithCoins(int slot) {
    PlayClip();
    Progress& p = Progress::Instance();
    if (items[static_cast<size_t>(slot)].Claimed()) return;
    if (p.Currency() < kToolPrice) return;
    ClaimSlot(slot, true);
    MarkClaimed(slot);
    // The lower balance can change how the other slots are paid: 350 coins become 150, so the
    // unclaimed ones turn to video buttons.
    SetUpSlots(true);
    if (p.Currency() < kToolPrice)
        for (UnlockableItem& item : items)
            if (item.coins_button) item.coins_button->interactable = false;
}

void MiniShopUi::TakeWithVideo(int slot) {
    if (mWatching || items[static_cast<size_t>(slot)].Claimed()) return;
    mWatching = true;
    VeskManager::Instance().ShowRewardingAd("getSkipInPopUp", [this, slot, alive = engine::Handle<MiniShopUi>(this)](bool shouldReward) {
        // The ad may end after this component is gone, so the handle is checked before any member
        // is touched.
        if (!alive.Get()) return;
        mWatching = false;
        // Tested again because the slot may have been claimed while the video was running.
        if (!shouldReward || items[static_cast<size_t>(slot)].Claimed()) return;
        ClaimSlot(slot, false);
        MarkClaimed(slot);
    });
}

void MiniShopUi::ReshuffleWithCoins() {
    PlayClip();
    Progress& p = Progress::Instance();
    if (p.Currency() < kReshufflePrice) return;
    p.SetCurrency(p.Currency() - kReshufflePrice);
    Reshuffle();
    // The slots need a new look after paying: 600 coins become 100, which no longer buys a tool
    // with coins.
    SetUpSlots(true);
}

void MiniShopUi::ReshuffleWithVideo() {
    PlayClip();
    if (mWatching) return;
    mWatching = true;
    VeskManager::Instance().ShowRewardingAd("reshuffleSkinsPopUp", [this, alive = engine::Handle<MiniShopUi>(this)](bool shouldReward) {
        if (!alive.Get()) return;
        mWatching = false;
        // No coins were spent, so the slots keep their way of paying and Reshuffle alone is
        // enough.
        if (shouldReward) Reshuffle();
    });
}

void MiniShopUi::Reshuffle() {
    DebugLogger::Log(kMiniShopUiClass, "Reshuffle");
    VeskAnalyticsManager::LogCustomEvent("reshufflePurchased", AnalyticsParams{{"lastMissionID", LastMissionId()}});
    DrawOffers();
    RefreshReshuffleButton();
}
