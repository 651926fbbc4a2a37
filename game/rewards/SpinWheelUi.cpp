/*
 * Runs a prize wheel whose result is settled before it turns. Spin draws a segment and
 * PayDrawnPrize puts the prize into the record; TurnRoutine then only animates towards it, and
 * DisplayReward shows what was paid. From the popup, a watched video leads through OnSpinAgain
 * back into Spin, while the no-thanks button ends the phase. PrepareToolSegments has to run before
 * each spin, because the rows it finds are the ones PayDrawnPrize claims. The flags mSpinning,
 * mWatching and mEnded keep button presses from overlapping these steps.
 */
#include "game/rewards/SpinWheelUi.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/SoundBank.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"
#include "game/rewards/RewardRules.h"

namespace {
constexpr const char* kSpinWheelUiClass = "SpinWheelUi";
const RvPlacement kWheelOffer{.awardType = "DoubleSpinWheel", .awardName = "DoubleSpinWheel", .location = "DoubleSpinWheel"};
const RvPlacement kWheelAgain{.awardType = "DoubleSpinWheel", .awardName = "wheelSpinAgain", .location = "DoubleSpinWheel"};

}  // namespace

void SpinWheelUi::Awake() {
    if (firstSpin_btn) mClicks += firstSpin_btn->onClick.Subscribe([this] { Spin(); });
    if (spinAgain_btn) mClicks += spinAgain_btn->onClick.Subscribe([this] { OnSpinAgain(); });
    if (noThanksButton) {
        // When the screen first runs: the no-thanks button shows an interstitial and goes on.
        mClicks += noThanksButton->onClick.Subscribe([] { VeskInterstitials::Show("wheelNoThanks", [] {}); });
        mClicks += noThanksButton->onClick.Subscribe([this] { OnNoThanks(); });
    }
}

void SpinWheelUi::OnEnable() {
    mOffers.OnShown();
    mEnded = false;
    mSpinning = false;
    mWatching = false;
    spinsThisOpening = 0;
    SetActive(spinWheel_panle, true);
    SetActive(firstSpin_btn, true);
    if (firstSpin_btn) firstSpin_btn->interactable = true;
    SetActive(rewardPopUp_panle, false);
    SetActive(rewardCoinPopUp_panle, false);
    SetActive(rewardTicketPopup_panle, false);
    SetActive(spinAgain_btn, false);
    SetActive(skip_btn, false);
    SetActive(countinue_btn, false);
    // Both flags must be cleared before PrepareToolSegments, which reads them to choose between
    // tool and coin icons.
    machineClaimed = false;
    stickerClaimed = false;
    PrepareToolSegments();
}

void SpinWheelUi::OnDisable() {
    mOffers.OnHidden();
    mSpinning = false;
}

// Dresses the two tool segments for the next spin. A segment shows its tool while a row is left
// (not -1) and none was won from it in this opening; otherwise it becomes a coin segment. With row
// 3 and no claim the tool icon appears; with row 3 after a claim the coin icon does, so one
// opening gives at most one machine and one sticker. PayDrawnPrize tests the same conditions, and
// the two must stay alike or the wheel would show one prize and pay another.
void SpinWheelUi::PrepareToolSegments() {
    indexOfNextMachineToUnlock = ProgressUtils::GetNextMachineToUnlockFromLast().second;
    indexOfNextStickerToUnlock = ProgressUtils::GetNextStickerToUnlockFromLast().second;
    auto prepare = [&](int segment, int32_t row, bool claimed, bool& allUnlocked, const char* iconPath) {
        // Each of these segments needs its icon as child 0 and its coin label as child 1;
        // DisplayReward also reads the icon from child 0.
        engine::GameObject* image = ChildAt(prize[static_cast<size_t>(segment)], 0);
        engine::GameObject* label = ChildAt(prize[static_cast<size_t>(segment)], 1);
        auto* img = image ? image->GetComponent<engine::Image>() : nullptr;
        auto* rt = image ? image->GetComponent<engine::RectTransform>() : nullptr;
        if (row != -1 && !claimed) {
            if (img) img->sprite = engine::Resources::Load<engine::Sprite>(std::string(iconPath) + std::string(RewardRules::ToolOfRow(row).Name()));
            if (rt) rt->sizeDelta = {toolIconSize, toolIconSize};
            SetActive(label, false);
        } else {
            if (img) img->sprite = coinSprite;
            if (rt) rt->sizeDelta = {coinIconSize, coinIconSize};
            SetActive(label, true);
            // Set only when no row is left without a claim in this opening; nothing here sets it
            // back to false.
            if (row == -1 && !claimed) allUnlocked = true;
        }
    };
    prepare(RewardRules::kMachineSegment, indexOfNextMachineToUnlock, machineClaimed, allMachinesUnlocked,
            "Prefab/Tools/MachineIcons/");
    prepare(RewardRules::kStickerSegment, indexOfNextStickerToUnlock, stickerClaimed, allStickersUnlocked,
            "Prefab/Tools/StickerIcons/");
}

void SpinWheelUi::Spin() {
    if (mSpinning || mEnded) return;
    mSpinning = true;
    ++spinsThisOpening;
    SetActive(spinWheel_panle, true);
    SetActive(firstSpin_btn, false);
    SetActive(rewardPopUp_panle, false);
    SetActive(rewardCoinPopUp_panle, false);
    SetActive(rewardTicketPopup_panle, false);
    anglePerItem = RewardRules::kAnglePerItem;
    const RewardRules::SpinDraw draw = RewardRules::DrawSpin();
    randomTime = draw.randomTime;
    itemNumber = draw.itemNumber;
    DebugLogger::Log(kSpinWheelUiClass, "Spin", "itemNumber", itemNumber);
    // Paid before the turn starts, so closing the screen while the wheel is moving does not cost
    // the player the prize.
    PayDrawnPrize();
    RestartRoutine("Turn", TurnRoutine(draw));
}

// fmod keeps the sign of its input, so negative angles are lifted by a full turn: 750 becomes 30,
// and -30 becomes 330.
void SpinWheelUi::SetWheelAngle(float degrees) {
    mWheelAngle = std::fmod(degrees, 360.0f);
    if (mWheelAngle < 0) mWheelAngle += 360.0f;
    if (spinWheel) spinWheel->SetLocalEulerAngles({0.0f, 0.0f, mWheelAngle});
}

engine::Routine SpinWheelUi::TurnRoutine(RewardRules::SpinDraw draw) {
    const float start = mWheelAngle;
    // The turn starts where the wheel last stopped, and the difference carries any full turns:
    // from 30 to a target of 1830 it travels 1800 degrees, five turns.
    const float travel = draw.targetAngle - start;
    const engine::Ease curve = animationCurves.empty()
                                   ? engine::Ease::OutCubic
                                   : animationCurves[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(animationCurves.size())))];
    float t = 0.0f;
    // The angle is set before the time is advanced, so the first frame draws the start of the
    // curve. A duration of zero skips the loop and with it the division.
    while (t < draw.duration) {
        SetWheelAngle(start + travel * engine::Evaluate(curve, t / draw.duration));
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
    // Frame times rarely add up to the exact duration, so the wheel is put on the target here,
    // whichever curve was picked.
    SetWheelAngle(start + travel);
    co_await engine::Wait(kRevealDelay);
    DisplayReward();
    // Cleared only after the popup is up, so spin and no-thanks presses are ignored during the
    // turn and the reveal delay.
    mSpinning = false;
}

// Child 1 of the button is shown exactly when no video is ready, while the button itself cannot be
// pressed.
void SpinWheelUi::RefreshSpinAgain() {
    const bool ready = VeskManager::Instance().IsRewardAdReady();
    if (spinAgain_btn) spinAgain_btn->interactable = ready;
    if (spinAgain_btn) SetActive(ChildAt(&spinAgain_btn->gameObject(), 1), !ready);
}

void SpinWheelUi::DisplayReward() {
    SetActive(spinAgain_btn, true);
    SetActive(rewardCoinPopUp_panle, false);
    SetActive(rewardTicketPopup_panle, false);
    mOffers.Offer(spinAgain_btn, kWheelOffer);
    RefreshSpinAgain();
    winAmount = 0;
    SetActive(spinWheel_panle, false);
    SetActive(rewardPopUp_panle, true);

    Progress& p = Progress::Instance();
    // The prize was paid when it was drawn; here it is shown.
    if (mPrizeKind == PrizeKind::Coins) {
        winAmount = mPrizeCoins;
        if (txt_coins) txt_coins->SetText("+" + std::to_string(mPrizeCoins));
        SetActive(rewardCoinPopUp_panle, true);
    } else {
        // The popup borrows the sprite from the wheel segment. That works because the segment
        // keeps its tool icon after the claim until OnSpinAgain prepares the wheel again;
        // preparing it right after paying would put the coin icon here.
        auto* img = ChildAt(prize[static_cast<size_t>(itemNumber)], 0);
        auto* sprite = img ? img->GetComponent<engine::Image>() : nullptr;
        for (engine::Image* shown : rewardImage)
            if (shown && sprite) shown->sprite = sprite->sprite;
        SetActive(rewardTicketPopup_panle, true);
    }
    if (AudioController::instance) AudioController::instance->PlayAudio2(SoundBank::Unlock);

    if (RewardRules::AsksForRating(p.CurrentLevel())) VeskManager::Instance().ShowRateUsPopup();
}

// Settles the prize for itemNumber. A tool segment with no row left, or already claimed in this
// opening, falls through to the last branch and pays the coins of that segment.
void SpinWheelUi::PayDrawnPrize() {
    Progress& p = Progress::Instance();
    if (itemNumber == RewardRules::kMachineSegment && indexOfNextMachineToUnlock != -1 && !machineClaimed) {
        mPrizeKind = PrizeKind::Machine;
        p.ClaimTool(RewardRules::ToolOfRow(indexOfNextMachineToUnlock), ClaimSteps{.raiseToolLevel = false});
        machineClaimed = true;
    } else if (itemNumber == RewardRules::kStickerSegment && indexOfNextStickerToUnlock != -1 && !stickerClaimed) {
        mPrizeKind = PrizeKind::Sticker;
        p.ClaimTool(RewardRules::ToolOfRow(indexOfNextStickerToUnlock), ClaimSteps{.raiseToolLevel = false});
        stickerClaimed = true;
    } else {
        mPrizeKind = PrizeKind::Coins;
        mPrizeCoins = RewardRules::SegmentCoins(itemNumber);
        p.AddCurrency(mPrizeCoins);
    }
    // Saves while the wheel has yet to turn, so the prize does not depend on the animation being
    // finished.
    p.SaveNow();
}

void SpinWheelUi::OnSpinAgain() {
    if (mSpinning || mWatching || mEnded) return;
    // Turns a tool segment won by the last spin into coins, or looks up its row afresh, before the
    // next draw relies on it.
    PrepareToolSegments();
    mWatching = true;
    mOffers.Watch(kWheelAgain, [this] {
        mWatching = false;
        // No-thanks is not blocked by mWatching, so the phase may have ended or the screen closed
        // while the video ran; then no new spin starts.
        if (!mEnded && gameObject().activeInHierarchy()) Spin();
    }, [this] {
        mWatching = false;
        RefreshSpinAgain();
    });
}

// Ignored during a spin, so a drawn prize is revealed before the phase can end this way; mEnded
// lets the request out once per opening.
void SpinWheelUi::OnNoThanks() {
    if (mEnded || mSpinning) return;
    mEnded = true;
    PhaseEndRequested.Raise(false);
}
