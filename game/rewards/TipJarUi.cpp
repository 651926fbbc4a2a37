/*
 * Offers a fixed coin prize for a video, pays it, and plays a coin flight before asking to end the
 * phase. OnEnable resets the state and starts the skip timer; from there either the skip button
 * ends the phase or a reward runs OnRewarded and then FlightRoutine. Both ways out share mEnded,
 * so one opening raises PhaseEndRequested at most once.
 */
#include "game/rewards/TipJarUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/rewards/CoinFlight.h"
#include "game/rewards/Shake.h"
#include "game/rewards/RewardRules.h"
#include "game/services/AudioController.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/SoundBank.h"
#include "game/base/Switches.h"

namespace {
const RvPlacement kJar{.awardType = "coins", .awardName = "coins", .location = "endOfDayJarClaim"};
}  // namespace

void TipJarUi::Awake() {
    if (btn_watchAd) mClicks += btn_watchAd->onClick.Subscribe([this] { WatchAd(); });
    if (btn_skip) mClicks += btn_skip->onClick.Subscribe([this] { OnSkipClicked(); });
}

void TipJarUi::OnEnable() {
    mOffers.OnShown();
    mWatching = false;
    mEnded = false;
    isRewardClaimed = false;
    mFlightRunning = false;
    if (coinFlight) coinFlight->speed = 120.0f;
    SetActive(coin_panel, true);
    winAmount = kPrize;
    if (txt_coins) txt_coins->SetText(std::to_string(winAmount));

    Progress& p = Progress::Instance();
    // The level counter minus one is looked up, so the announced day is that of the level before
    // the current one: with OverallLevel at 8, level 7 decides.
    const int32_t day = ProgressUtils::GetMilestoneFromLevel(p.OverallLevel() - 1);
    if (txt_dayNumber)
        txt_dayNumber->SetText(RewardRules::TipJarDayText(LocalizationManager::DeviceLanguage(), day,
                                                          [](const std::string& key) { return LocalizationLookup::Get(key); }));

    SetActive(btn_watchAd, true);
    if (btn_watchAd) btn_watchAd->interactable = true;
    SetStopShake(btn_watchAd, false);
    mOffers.Offer(btn_watchAd, kJar);
    SetActive(btn_skip, false);
    // A timer left from an earlier start is dropped first, so it cannot show the button early in
    // this opening.
    CancelInvoke("SkipBtnDelay");
    Invoke("SkipBtnDelay", kSkipDelay, [this] { SkipBtnDelay(); });
}

void TipJarUi::OnDisable() {
    mOffers.OnHidden();
    CancelInvoke("SkipBtnDelay");
    mFlightRunning = false;
}

void TipJarUi::SkipBtnDelay() {
    if (gameObject().activeInHierarchy() && !isRewardClaimed) SetActive(btn_skip, true);
}

void TipJarUi::WatchAd() {
    if (mWatching || isRewardClaimed) return;
    mWatching = true;
    // mWatching is cleared in both outcomes: by OnRewarded after a reward, and by the second
    // callback otherwise, so that the player can try again.
    mOffers.Watch(kJar, [this] { OnRewarded(); }, [this] { mWatching = false; }, winAmount);
}

void TipJarUi::OnRewarded() {
    mWatching = false;
    Progress& p = Progress::Instance();
    // The coins are added at once (and saved when the video's callback returns); the flight
    // only shows them going in.
    p.AddCurrency(winAmount);
    // When the panel was hidden during the video, the coins are already paid and the rest is
    // display, so the method stops here and starts no flight.
    if (!gameObject().activeInHierarchy()) return;
    if (btn_watchAd) btn_watchAd->interactable = false;
    SetStopShake(btn_watchAd, true);
    mOffers.Untrack(btn_watchAd);
    isRewardClaimed = true;
    SetActive(btn_skip, false);
    if (txt_coins) txt_coins->SetText(std::to_string(winAmount));
    if (coinFlight) coinFlight->Begin();
    if (!mFlightRunning) {
        mFlightRunning = true;
        StartRoutine("CoinFlight", FlightRoutine());
    }
}

// Waits 0.5 s, spawns ten pairs 0.1 s apart (1 s in all), then waits 1 s more, so the phase ends
// about 2.5 s after the reward.
engine::Routine TipJarUi::FlightRoutine() {
    co_await engine::Wait(0.5);
    if (AudioController::instance) AudioController::instance->PlayAudio2(SoundBank::Coin);
    if (coinFlight) coinFlight->MeasureJourney();
    for (int i = 0; i < 10; ++i) {
        if (coinFlight) coinFlight->SpawnPair();
        co_await engine::Wait(0.1);
    }
    if (isRewardClaimed) {
        isRewardClaimed = false;
        co_await engine::Wait(1.0);
        mFlightRunning = false;
        if (!mEnded) {
            mEnded = true;
            PhaseEndRequested.Raise(false);
        }
        co_return;
    }
    mFlightRunning = false;
}

void TipJarUi::OnSkipClicked() {
    if (mEnded || isRewardClaimed) return;
    mEnded = true;
    PhaseEndRequested.Raise(false);
}
