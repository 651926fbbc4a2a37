// The mini shop: one random locked filer, sticker and machine on offer, each for 200 coins or,
// with 200 coins or fewer, for a rewarded video ("getSkipInPopUp"); a reshuffle for 500 coins or,
// with 500 or fewer, for a video ("reshuffleSkinsPopUp"). A bought tool is claimed and equipped at
// once. The reward flow asks it GetAllUnlocked and never shows it; this is its whole behaviour
// when its object is enabled. Its close button raises CloseRequested.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/rewards/UnlockableItem.h"

class MiniShopUi : public engine::Component {
public:
    static constexpr int32_t kToolPrice = 200;
    static constexpr int32_t kReshufflePrice = 500;

    std::array<UnlockableItem, 3> items{};  // filer, sticker, machine
    engine::Button* reshuffleButton = nullptr;
    engine::Button* reshuffleButtonRV = nullptr;
    engine::Button* closeButton = nullptr;
    std::shared_ptr<engine::AudioClip> clip;

    int32_t indexOfNextFilerToUnlock = -1;
    int32_t indexOfNextStickerToUnlock = -1;
    int32_t indexOfNextMachineToUnlock = -1;

    // The close button was pressed.
    engine::Event<> CloseRequested;

    // Sets the indices to the first locked tool of each family; true when none is left.
    bool GetAllUnlocked();
    // Slot actions.
    void BuyWithCoins(int slot);
    void TakeWithVideo(int slot);
    // Reshuffle actions.
    void ReshuffleWithCoins();
    void ReshuffleWithVideo();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int32_t& IndexOf(int slot);

private:
    void SetUpSlots(bool refresh);
    void RefreshReshuffleButton();
    void DrawOffers();
    void Reshuffle();
    void ClaimSlot(int slot, bool withCoins);
    void MarkClaimed(int slot);
    void RefreshVideoButtons(bool isReady);
    void PlayClip();

    engine::Subscriptions mClicks;
    engine::Subscription mSlotsReady;
    engine::Subscription mReshuffleReady;
    bool mWatching = false;
};
