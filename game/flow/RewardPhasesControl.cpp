/*
 * Steps a cursor through PHASES and lets a state machine enter the state for each position. The
 * phase states call back through EndPhase or the interstitial callback, and both end in
 * _OnPhaseComplete, which either begins the next phase or closes the run and raises
 * OnRewardsComplete. mRunning is the gate for those callbacks, while mEntry and the cursor tie an
 * interstitial callback to the phase that asked for it. Awake has to run before Wire, because Wire
 * finds the states by looking them up on this object.
 */
#include "game/flow/RewardPhasesControl.h"

#include "engine/core/GameObject.h"
#include "game/flow/CelebrationState.h"
#include "game/flow/ItemUnlockState.h"
#include "game/flow/MiniShopState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/ScoringState.h"
#include "game/flow/SpinWheelState.h"
#include "game/flow/StorePopupState.h"
#include "game/flow/TipJarState.h"
#include "game/flow/ToolUnlockState.h"
#include "game/progress/Progress.h"
#include "game/rewards/RewardRules.h"
#include "game/rewards/RewardScreens.h"
#include "game/rewards/ScoringUi.h"
#include "game/rewards/StorePopupUi.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kRewardPhasesControlClass = "RewardPhasesControl";

// Returns the state already on the object, with whatever was set on it, and adds a new one only
// when none is there, so a state is never doubled.
template <class T>
T& StateOn(engine::GameObject& go) {
    if (T* existing = go.GetComponent<T>()) return *existing;
    return go.AddComponent<T>();
}
}  // namespace

// ---- Control --------------------------------------------------------------------------------------

void RewardPhasesControl::Awake() {
    engine::GameObject& go = gameObject();
    // The machine is given plain pointers; the states stay components of this object.
    mRewardPhasesStateMachine = std::make_unique<StateMachine<RewardPhase>>(std::initializer_list<std::pair<RewardPhase, State*>>{
        {RewardPhase::Celebration, &StateOn<CelebrationState>(go)},
        {RewardPhase::Scoring, &StateOn<ScoringState>(go)},
        {RewardPhase::ItemUnlock, &StateOn<ItemUnlockState>(go)},
        {RewardPhase::ToolUnlock, &StateOn<ToolUnlockState>(go)},
        {RewardPhase::StorePopup, &StateOn<StorePopupState>(go)},
        {RewardPhase::TipJar, &StateOn<TipJarState>(go)},
        {RewardPhase::SpinWheel, &StateOn<SpinWheelState>(go)},
        {RewardPhase::MiniShop, &StateOn<MiniShopState>(go)},
    });
    // Each state finds the control, whether it woke before it or is still to wake.
    for (RewardPhaseState* state : {static_cast<RewardPhaseState*>(go.GetComponent<CelebrationState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<ScoringState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<ItemUnlockState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<ToolUnlockState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<StorePopupState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<TipJarState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<SpinWheelState>()),
                                    static_cast<RewardPhaseState*>(go.GetComponent<MiniShopState>())})
        if (state) state->mRewardPhasesControl = this;
}

// RewardPhaseState::EndPhase relies on this to drop late requests. It is false for null, before
// Awake has built the machine, and whenever no run is in progress.
bool RewardPhasesControl::IsCurrent(const State* state) const {
    return mRunning && mRewardPhasesStateMachine && state && mRewardPhasesStateMachine->GetCurrentState() == state;
}

void RewardPhasesControl::OnEnter() {
    DebugLogger::Log(kRewardPhasesControlClass, "OnEnter");
    // A new number makes any interstitial callback still out from an earlier entry stale.
    ++mEntry;
    // Must be set before BeginPhase: a phase that skips itself calls EndPhase from its own
    // OnEnter, and IsCurrent would refuse it while this is false.
    mRunning = true;
    mInterstitialPending = false;
    if (mRewardUi) mRewardUi->SetActive(true);
    mPhaseCursor = 0;
    if (storePopup) storePopup->SetActive(false);
    // Kept last, since a chain of skipped phases can move the cursor, or even finish the run,
    // before this call returns.
    BeginPhase();
}

// After a normal finish mRunning is already false and there is nothing left to undo; the rest
// handles a run that is cut short.
void RewardPhasesControl::OnExit() {
    if (!mRunning) return;
    DebugLogger::Log(kRewardPhasesControlClass, "OnExit while a reward phase was running", "phase", ToString(CurrentPhase()));
    // Cleared before the reset, so a phase that asks to end itself meanwhile is ignored and cannot
    // start the next one.
    mRunning = false;
    if (mRewardPhasesStateMachine) mRewardPhasesStateMachine->Reset();
    if (mRewardUi) mRewardUi->SetActive(false);
    if (mScoringUi) mScoringUi->ShowEverythingHeld();
}

// The cursor must be within PHASES, as the index is not checked here. OnEnter sets it to 0 and
// _OnPhaseComplete tests it first.
void RewardPhasesControl::BeginPhase() {
    DebugLogger::Log(kRewardPhasesControlClass, "BeginPhase", "phase", ToString(PHASES[static_cast<size_t>(mPhaseCursor)]));
    if (mRewardPhasesStateMachine) mRewardPhasesStateMachine->SwitchState(PHASES[static_cast<size_t>(mPhaseCursor)]);
}

void RewardPhasesControl::_OnPhaseComplete() {
    if (!mRunning) {
        DebugLogger::Log(kRewardPhasesControlClass, "_OnPhaseComplete outside the reward phases, ignored");
        return;
    }
    // The pending request belonged to the phase that just ended; the next phase may ask for its
    // own.
    mInterstitialPending = false;
    ++mPhaseCursor;
    // From cursor 2 (ItemUnlock) the step goes to 3 and ToolUnlock begins; from 7 (MiniShop) it
    // goes to 8, the size of PHASES, and the run closes below.
    if (mPhaseCursor < static_cast<int32_t>(PHASES.size())) {
        BeginPhase();
        return;
    }
    // Cleared before the event, so a listener that switches away from this state finds OnExit with
    // nothing to do.
    mRunning = false;
    if (mRewardUi) mRewardUi->SetActive(false);
    if (mRewardPhasesStateMachine) mRewardPhasesStateMachine->Reset();
    if (mScoringUi) mScoringUi->ShowEverythingHeld();
    ++completedCount;
    DebugLogger::Log(kRewardPhasesControlClass, "OnRewardsComplete");
    // Raised last: a listener may enter this state again at once, and code after this line would
    // then disturb the new run.
    OnRewardsComplete.Raise();
}

void RewardPhasesControl::ShowPostLevelInterstitial() {
    if (!mRunning || mInterstitialPending) return;
    // Set before the request: if the callback ran inside the call, setting the flag afterwards
    // would leave it raised for the next phase.
    mInterstitialPending = true;
    const uint64_t entry = mEntry;
    const int32_t cursor = mPhaseCursor;
    // The callback may outlive this object, so it holds a handle and looks the control up again
    // instead of keeping a raw pointer.
    engine::Handle<RewardPhasesControl> self(this);
    VeskManager::Instance().ShowInterstitialAd("postLevel", [self, entry, cursor] {
        RewardPhasesControl* control = self.Get();
        // Asked for at cursor 1, a callback that arrives when the cursor is 2 is dropped, so
        // ItemUnlock is not cut short. The entry number covers the same cursor position in a later
        // level.
        if (!control || !control->mRunning || control->mEntry != entry || control->mPhaseCursor != cursor) return;
        control->_OnPhaseComplete();
    });
}

// Works out the pay once and gives the same result to the record and to the scoring screen, so
// both show one amount. Without a play control the level counts as 0 stars. Each call adds the
// coins again, so call it once per finished level.
void RewardPhasesControl::PayFinishedLevel() {
    Progress& p = Progress::Instance();
    const RewardRules::ScoringResult pay =
        RewardRules::PayOfFinishedLevel(p, mPlayPhasesControl ? mPlayPhasesControl->starRatingCounter : 0);
    DebugLogger::Log(kRewardPhasesControlClass, "PayFinishedLevel", "amount", pay.winAmount);
    p.AddCurrency(pay.winAmount);
    if (mScoringUi) mScoringUi->OnLevelPaid(pay);
}

void RewardPhasesControl::Wire(const RewardScreens& screens, const RewardSceneRefs& refs) {
    engine::GameObject& go = gameObject();
    mRewardUi = screens.rewardUi;
    mScoringUi = screens.scoringUi;
    cameraManager = refs.cameraManager;
    storePopup = screens.storePopupUi ? &screens.storePopupUi->gameObject() : nullptr;
    // Hands over the address, not the value, so the screen sees later changes of the counter.
    // mPlayPhasesControl must be set before Wire and must outlive the screen's use of it.
    if (screens.scoringUi && mPlayPhasesControl) screens.scoringUi->starRatingCounter = &mPlayPhasesControl->starRatingCounter;
    if (auto* s = go.GetComponent<CelebrationState>()) {
        s->mCelebrationUi = screens.celebrationUi;
        s->allFingersStep = refs.allFingersStep;
        s->coinsObj = refs.coinsObj;
        s->vibration = refs.vibration;
        s->hand = refs.hand;
        s->background = refs.background;
    }
    if (auto* s = go.GetComponent<ScoringState>()) {
        s->mScoringUi = screens.scoringUi;
        s->allFingersStep = refs.allFingersStep;
        s->cameraFlash = screens.cameraFlash;
        s->mainCamera = refs.mainCamera;
        s->hand = refs.hand;
        s->background = refs.background;
    }
    if (auto* s = go.GetComponent<ItemUnlockState>()) s->mItemUnlockUi = screens.itemUnlockUi;
    if (auto* s = go.GetComponent<ToolUnlockState>()) s->mToolUnlockUi = screens.toolUnlockUi;
    if (auto* s = go.GetComponent<StorePopupState>()) {
        s->mStorePopupUi = screens.storePopupUi;
        s->coinsObj = refs.coinsObj;
    }
    if (auto* s = go.GetComponent<TipJarState>()) s->mTipJarUi = screens.tipJarUi;
    if (auto* s = go.GetComponent<SpinWheelState>()) s->mSpinWheelUi = screens.spinWheelUi;
    if (auto* s = go.GetComponent<MiniShopState>()) {
        s->mMiniShopUi = screens.miniShopUi;
        s->coinsObj = refs.coinsObj;
    }
}
