// The spin wheel: six segments (300, 150, 300 coins, the next locked machine, 150 coins, the next
// locked sticker; a tool segment shows 500 coins when no tool of its family is left or one was
// already won in this opening). The outcome is drawn before the wheel turns; the turn lands on it.
// After each result a rewarded video ("DoubleSpinWheel") spins again, as often as videos come.
// Coins go to Currency at once; a won tool is claimed and equipped, its tool level left alone.
// The "no thanks" button shows the "wheelNoThanks" interstitial and asks to end the phase.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/rewards/RewardRules.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

class SpinWheelUi : public engine::Component {
public:
    static constexpr float kRevealDelay = 1.0f;

    // The six segments in wheel order: child 0 the prize image, child 1 the coin label.
    std::array<engine::GameObject*, RewardRules::kSegmentCount> prize{};
    engine::Transform* spinWheel = nullptr;
    std::vector<engine::Ease> animationCurves{engine::Ease::OutCubic, engine::Ease::OutQuart, engine::Ease::InOutSine};
    engine::GameObject* spinWheel_panle = nullptr;
    engine::GameObject* rewardPopUp_panle = nullptr;
    engine::GameObject* rewardCoinPopUp_panle = nullptr;
    engine::GameObject* rewardTicketPopup_panle = nullptr;
    engine::Button* firstSpin_btn = nullptr;
    engine::Button* spinAgain_btn = nullptr;  // child 1 marks that no video is ready
    engine::Button* skip_btn = nullptr;
    engine::Button* countinue_btn = nullptr;
    engine::Button* noThanksButton = nullptr;
    engine::Text* txt_coins = nullptr;
    std::array<engine::Image*, 2> rewardImage{};
    std::shared_ptr<engine::Sprite> coinSprite;
    float toolIconSize = 400.0f;  // a tool's picture on its segment
    float coinIconSize = 212.0f;  // the coin picture on a segment

    // Run-time state.
    int32_t winAmount = 0;
    int32_t itemNumber = 0;
    int32_t anglePerItem = RewardRules::kAnglePerItem;
    int32_t randomTime = 2;
    int32_t indexOfNextMachineToUnlock = -1;
    int32_t indexOfNextStickerToUnlock = -1;
    bool machineClaimed = false;
    bool stickerClaimed = false;
    bool allMachinesUnlocked = false;
    bool allStickersUnlocked = false;
    int spinsThisOpening = 0;

    // true: through the post-level interstitial; false: directly.
    engine::Event<bool> PhaseEndRequested;

    // Draws and turns (the first-spin button).
    void Spin();
    // A rewarded video, then Spin (the spin-again button).
    void OnSpinAgain();
    // The "no thanks" button's own action: ends the phase.
    void OnNoThanks();
    // Sets the two tool segments from what is left to unlock.
    void PrepareToolSegments();

    // The wheel's z angle now, in degrees, in [0, 360).
    float WheelAngle() const { return mWheelAngle; }
    // True while the wheel turns or waits to show the result.
    bool spinning() const { return mSpinning; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const RewardedVideoOffers& offers() const { return mOffers; }

private:
    engine::Routine TurnRoutine(RewardRules::SpinDraw draw);
    void SetWheelAngle(float degrees);
    void DisplayReward();
    // Pays the drawn segment into the record at once (coins, or the tool claimed), before the
    // wheel turns: a stop during the turn keeps the prize. The turn and the reveal only show it.
    void PayDrawnPrize();
    enum class PrizeKind { Coins, Machine, Sticker };
    PrizeKind mPrizeKind = PrizeKind::Coins;
    int32_t mPrizeCoins = 0;
    void RefreshSpinAgain();

    RewardedVideoOffers mOffers;
    engine::Subscriptions mClicks;
    float mWheelAngle = 0.0f;
    bool mSpinning = false;
    bool mWatching = false;
    bool mEnded = false;
};
