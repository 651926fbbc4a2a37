/*
 * Plays the sequence after a level as one routine and keeps the coin counter in step with the
 * coins that fly into it. Coins enter the record first through AddCurrency and are then held back
 * from the counter; mHeld is the amount still held, and each flight releases its share when it
 * lands. OnLevelPaid leaves the pay that ScoringRoutine picks up, so it has to come before the
 * screen opens, or the routine reckons and pays by itself. The buttons lead either to a video
 * offer or to the skip request, and PhaseEndRequested tells the owner that the screen is done.
 */
#include "game/rewards/ScoringUi.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/rewards/CoinFlight.h"
#include "game/rewards/Shake.h"
#include "game/rewards/RewardRules.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

namespace {
constexpr const char* kScoringUiClass = "ScoringUi";
const RvPlacement kDoubleCoins{.awardType = "coins", .awardName = "coins", .location = "doubleCoins"};

void PlaySound(const char* clip) {
    if (AudioController::instance) AudioController::instance->PlayAudio2(clip);
}
}  // namespace

void ScoringUi::Awake() {
    if (btn_watchAd) mClicks += btn_watchAd->onClick.Subscribe([this] { WatchAd(); });
    if (btn_VipWatchAd) mClicks += btn_VipWatchAd->onClick.Subscribe([this] { WatchVipAd(); });
    if (btn_skip) mClicks += btn_skip->onClick.Subscribe([this] { OnSkipClicked(); });
}

void ScoringUi::OnEnable() {
    Progress& p = Progress::Instance();
    RewardRules::CountScoringForSpinWheel(p.IS_VIP_PROGRESS(), p.CurrentLevel());

    // Kept as a handle so that OnDisable can ask whether the counter still exists instead of using
    // the raw pointer.
    mCoinsObj = coinsObj;
    SetActive(coinsObj, true);
    isdouble = true;
    isRewardClaimed = false;
    mWatching = false;
    mSkipRequested = false;
    mOffers.OnShown();

    SetActive(btn_watchAd, false);
    SetActive(btn_watchFree, false);
    SetActive(btn_skip, false);
    SetActive(btn_VipWatchAd, false);
    SetActive(coin_panel, false);
    // Not the same as btn_skip: this object shows from the opening until the end of
    // ScoringRoutine, when btn_skip takes over.
    SetActive(skip_btn, true);
    if (coinFlight) coinFlight->speed = 120.0f;
    for (engine::GameObject* star : stars) SetActive(star, false);

    const bool vip = p.IS_VIP_PROGRESS();
    SetActive(vipMessage, vip);
    SetActive(vipPanel, vip);
    SetActive(vipBonusIcon, vip);
    SetActive(normalPanel, !vip);
    // Switches the holders only; the stars inside stay off until ScoringRoutine lights them one by
    // one.
    for (engine::GameObject* star : stars)
        if (star && star->transform().parent()) star->transform().parent()->gameObject().SetActive(!vip);
    // A video watched in an earlier opening left its button still and not interactable, so both
    // are undone here.
    SetStopShake(btn_watchAd, false);
    SetStopShake(btn_VipWatchAd, false);
    if (vip) {
        if (btn_VipWatchAd) btn_VipWatchAd->interactable = true;
    } else {
        if (btn_watchAd) btn_watchAd->interactable = true;
        if (btn_watchFree) btn_watchFree->interactable = true;
    }
    stars_shown = 0;
    RestartRoutine("Scoring", ScoringRoutine());
    if (instaLikes) instaLikes->SetText(std::to_string(p.GetInstaLikes()));
}

void ScoringUi::OnDisable() {
    // The counter lives on another canvas, which may be gone first when the scene is torn down.
    if (engine::GameObject* coins = mCoinsObj.Get()) coins->SetActive(false);
    mOffers.OnHidden();
    // Coins still flying were paid already: the counter shows them now.
    if (mHeld > 0) Progress::Instance().ShowHeldCoins(mHeld);
    // Zeroed after the release so that a later ShowEverythingHeld does not show the same coins
    // twice.
    mHeld = 0;
    mFlights = 0;
}

// The caller must already have added the coins to the record; this only hides them from the
// counter. A pay of 50 raises mHeld by 50 until its flight lands. A second pay before the screen
// opens replaces mLevelPay but adds to mHeld, so the flight releases the later amount and the rest
// waits for OnDisable or ShowEverythingHeld.
void ScoringUi::OnLevelPaid(const RewardRules::ScoringResult& pay) {
    mLevelPay = pay;
    Progress::Instance().HoldCoinsFromDisplay(pay.winAmount);
    mHeld += pay.winAmount;
}

void ScoringUi::ShowEverythingHeld() {
    if (mHeld > 0) Progress::Instance().ShowHeldCoins(mHeld);
    mHeld = 0;
    // Dropped with the hold, because its coins are now on the counter and must not fly in later.
    mLevelPay.reset();
}

engine::Routine ScoringUi::ScoringRoutine() {
    Progress& p = Progress::Instance();
    // Opened without a level's end before it (a test, a tool): the pay is made now.
    if (!mLevelPay) {
        const int32_t counter = starRatingCounter ? *starRatingCounter : 0;
        const RewardRules::ScoringResult pay = RewardRules::PayOfFinishedLevel(p, counter);
        p.AddCurrency(pay.winAmount);
        OnLevelPaid(pay);
    }
    // Copied before the reset, so one pay is shown by one opening only.
    const RewardRules::ScoringResult pay = *mLevelPay;
    mLevelPay.reset();
    if (p.IS_VIP_PROGRESS()) {
        winAmount = pay.winAmount;
    } else {
        const UnlockInfo info = p.GetNextUnlockInfo(p.CurrentLevel() - 1);
        if (!info.nextItem.IsValid()) {
            SetActive(progress, false);
        } else {
            SetActive(progress, true);
            const std::string name(info.nextItem.Name());
            if (txt_itemName) txt_itemName->SetText(ProgressUtils::GetLocalisedName(info.nextItem));
            const bool nail = info.nextItem.IsNailShape();
            engine::Image* shown = nail ? img_nail : img_powder;
            if (shown)
                shown->sprite = engine::Resources::Load<engine::Sprite>((nail ? "Prefab/NailShapeImages/" : "Prefab/PowderTins/") + name);
            SetActive(img_nail, nail);
            SetActive(img_powder, !nail);
            // Each step is drawn and then held for 0.05 s, so ten steps below full take 0.5 s. A
            // full bar leaves the loop without the last wait.
            for (const RewardRules::BarStep& step : RewardRules::UnlockBarSteps(info.unlockProgressRatio, info.unlockDoneProgressRatio)) {
                if (txt_percentage) txt_percentage->SetText(std::to_string(step.percent) + "%");
                if (progressBar) progressBar->fillAmount = step.fill;
                if (step.fill >= 1.0f) break;
                co_await engine::Wait(kBarStepDelay);
            }
        }
        // Stars, as the pay was reckoned.
        const RewardRules::ScoringResult& score = pay;
        // The wait comes before every star but the first, so three stars light at 0, 0.2 and 0.4
        // s. The array has three entries, so score.stars must not exceed 3.
        for (int i = 0; i < score.stars; ++i) {
            if (i > 0) co_await engine::Wait(kStarDelay);
            SetActive(stars[static_cast<size_t>(i)], true);
            if (vibration) vibration->TriggerLightImpact();
            PlaySound(SoundBank::Star);
        }
        stars_shown = score.stars;
        winAmount = score.winAmount;
    }

    if (txt_coins) txt_coins->SetText(std::to_string(winAmount));
    SetActive(coin_panel, true);
    SpawnCoins(winAmount);
    co_await engine::Wait(kOfferDelay);

    SetActive(btn_watchAd, true);
    SetActive(btn_VipWatchAd, true);
    // One impression for the offer; both video buttons follow the readiness (only the one on the
    // visible panel is seen).
    engine::Button* visible = p.IS_VIP_PROGRESS() ? btn_VipWatchAd : btn_watchAd;
    mOffers.Offer(visible, kDoubleCoins);
    mOffers.Track(visible == btn_watchAd ? btn_VipWatchAd : btn_watchAd);
    mOffers.Track(btn_watchFree);
    co_await engine::Wait(kSkipDelay);
    // A video claimed during the wait has hidden this button, and it must not return while that
    // claim's coins are flying.
    if (!isRewardClaimed) SetActive(btn_skip, true);
    SetActive(skip_btn, false);
}

// The amount must already be counted in mHeld. The flight is counted before its routine starts, to
// match the decrement at landing.
void ScoringUi::SpawnCoins(int32_t amount) {
    ++mFlights;
    if (coinFlight) coinFlight->Begin();
    StartRoutine("CoinFlight", CoinRoutine(amount));
}

// Waits 0.8 s, then sends ten pairs 0.1 s apart whatever the amount, so the counter catches up
// about 1.8 s after the start.
engine::Routine ScoringUi::CoinRoutine(int32_t amount) {
    co_await engine::Wait(0.3);
    co_await engine::Wait(0.5);
    PlaySound(SoundBank::Coin);
    if (coinFlight) coinFlight->MeasureJourney();
    for (int i = 0; i < 10; ++i) {
        if (coinFlight) coinFlight->SpawnPair();
        co_await engine::Wait(0.1);
    }
    // Never releases more than the screen still holds: a flight of 50 with 30 held shows 30.
    const int64_t landed = std::min<int64_t>(amount, mHeld);
    mHeld -= landed;
    --mFlights;
    Progress::Instance().ShowHeldCoins(landed);
    // After a watched video the last flight to pay ends the phase.
    if (isRewardClaimed && mFlights == 0) {
        // Flights overlap if the video is rewarded before the level's coins land: the first
        // landing leaves mFlights at 1, and the second gets here.
        isRewardClaimed = false;
        co_await engine::Wait(kEndAfterClaim);
        PhaseEndRequested.Raise(false);
    }
}

// Ignored while a video is on or its reward is being flown in. The second callback only clears
// mWatching, so the button works again.
void ScoringUi::WatchAd() {
    if (mWatching || isRewardClaimed) return;
    mWatching = true;
    mOffers.Watch(kDoubleCoins, [this] { OnVideoRewarded(false); }, [this] { mWatching = false; }, winAmount);
}

void ScoringUi::WatchVipAd() {
    if (mWatching || isRewardClaimed) return;
    mWatching = true;
    const int32_t amount = 5 * ProgressUtils::GetVipLevelReward();
    mOffers.Watch(kDoubleCoins, [this] { OnVideoRewarded(true); }, [this] { mWatching = false; }, amount);
}

void ScoringUi::OnVideoRewarded(bool vip) {
    mWatching = false;
    Progress& p = Progress::Instance();
    // The video's coins are earned now, whatever the screen does next.
    const int64_t reward = vip ? 10 * static_cast<int64_t>(ProgressUtils::GetVipLevelReward()) : winAmount;
    p.AddCurrency(reward);
    // Must return before the hold below: a closed screen starts no flight, so no landing would
    // release these coins.
    if (!gameObject().activeInHierarchy()) {
        DebugLogger::Log(kScoringUiClass, "video reward after the screen closed, paid at once", "amount", reward);
        return;
    }
    p.HoldCoinsFromDisplay(reward);
    mHeld += reward;
    engine::Button* button = vip ? btn_VipWatchAd : btn_watchAd;
    if (button) button->interactable = false;
    SetStopShake(button, true);
    mOffers.Untrack(button);
    // Set before SpawnCoins, since CoinRoutine reads it at landing to decide whether to end the
    // phase.
    isRewardClaimed = true;
    SetActive(btn_skip, false);
    if (vip) {
        winAmount = static_cast<int32_t>(std::min<int64_t>(reward, INT32_MAX));
        if (txt_coins) txt_coins->SetText(std::to_string(winAmount));
    } else if (txt_coins) {
        // The level's own pay is already in the record, so the video adds winAmount once and only
        // the label doubles: 50 won pays 50 more and reads 100.
        txt_coins->SetText(std::to_string(2 * static_cast<int64_t>(winAmount)));
    }
    SpawnCoins(static_cast<int32_t>(std::min<int64_t>(reward, INT32_MAX)));
}

void ScoringUi::DisableAnimation() {
    for (engine::GameObject* star : stars) SetActive(star, false);
}

// Passes on one request per opening, and none while a claimed video's flight is due to end the
// phase.
void ScoringUi::OnSkipClicked() {
    if (mSkipRequested || isRewardClaimed) return;
    mSkipRequested = true;
    PhaseEndRequested.Raise(true);
}
