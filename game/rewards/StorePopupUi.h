// The store popup: the next locked filer, sticker and machine in unlock order, each for a
// rewarded video ("storePopupReward"); a taken tool is claimed and equipped at once. The reward
// flow asks it GetAllUnlocked and never shows it; this is its whole behaviour when its object is
// enabled. Its close button asks to end the phase.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/rewards/UnlockableItem.h"

class StorePopupUi : public engine::Component {
public:
    std::array<UnlockableItem, 3> items{};  // filer, sticker, machine
    engine::Button* closeButton = nullptr;
    std::shared_ptr<engine::AudioClip> clip;

    int32_t indexOfNextFilerToUnlock = -1;
    int32_t indexOfNextStickerToUnlock = -1;
    int32_t indexOfNextMachineToUnlock = -1;

    // true: through the post-level interstitial; false: directly.
    engine::Event<bool> PhaseEndRequested;

    // Sets the indices to the first locked tool of each family; true when none is left.
    bool GetAllUnlocked();
    // A slot's video button.
    void TakeWithVideo(int slot);

    void Awake() override;
    void OnEnable() override;

    int32_t& IndexOf(int slot);

private:
    void FillSlot(int slot);

    engine::Subscriptions mClicks;
    bool mWatching = false;
};
