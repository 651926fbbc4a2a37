// The tool-unlock screen: the file, sticker or machine that the level just played unlocked, with
// an offer to claim it at once for a rewarded video ("endOfDayJarClaim"). A watched video raises
// the family's tool level, claims and equips the tool, and ends the phase; the skip button, shown
// 2 s after opening, leaves without it.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/Tool.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class HapticsManager;

class ToolUnlockUi : public engine::Component {
public:
    static constexpr float kSkipDelay = 2.0f;

    engine::GameObject* img_filer = nullptr;  // its child "img" holds the icon
    engine::Image* img_sticker = nullptr;     // stickers and machines
    engine::Text* txt_unlockedTool = nullptr;
    engine::Button* btn_watchAd = nullptr;
    engine::Button* btn_skip = nullptr;
    HapticsManager* vibration = nullptr;

    int32_t currentToolIndex = 0;  // id of the presented tool
    Tool unlockedTool;
    int unlockType = 0;  // 0 none, 1 file, 2 sticker, 3 machine

    // true: through the post-level interstitial; false: directly.
    engine::Event<bool> PhaseEndRequested;

    void ShowData(const Tool& tool);
    void WatchAd();
    void OnSkipClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const RewardedVideoOffers& offers() const { return mOffers; }

private:
    RvPlacement Placement() const;

    RewardedVideoOffers mOffers;
    engine::Subscriptions mClicks;
    bool mWatching = false;
    bool mEnded = false;
};
