// The reward phases of one level: the celebration, the scoring screen, the item and tool unlocks,
// the store popup, the tip jar, the spin wheel and the mini shop, played in that order through a
// state machine over RewardPhase. Each phase's state shows its screen or skips itself from its
// own OnEnter, so a run of skipped phases passes within one call. When the last phase ends the
// control raises OnRewardsComplete, exactly once per entry.
// GameplayState enters this state after the last play phase and leaves it by its next switch to
// the play phases. The eight phase states live on the same object; the control adds any that are
// missing when it wakes, and Wire() hands them their screens and scene objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "game/flow/RewardPhase.h"
#include "game/flow/RewardPhaseState.h"
#include "game/flow/RewardPhasesConductor.h"
#include "game/states/StateMachine.h"

namespace engine {
class GameObject;
}

class CameraManager;
class HapticsManager;
class PlayPhasesControl;
class RewardPhasesControl;
class ScoringUi;
struct RewardScreens;

// Scene objects of the play scene that the reward phases use, wired by the scene.
struct RewardSceneRefs {
    CameraManager* cameraManager = nullptr;
    engine::GameObject* mainCamera = nullptr;     // carries the camera rig's brain
    engine::GameObject* allFingersStep = nullptr;  // the finished hand with all fingers
    engine::GameObject* coinsObj = nullptr;        // the coin counter
    HapticsManager* vibration = nullptr;
    GlowLightSwitch hand;
    GlowLightSwitch background;
};

class RewardPhasesControl : public RewardPhasesConductor {
public:
    // The order of the phases.
    static constexpr auto PHASES = kRewardPhases;

    engine::GameObject* mRewardUi = nullptr;   // root of the reward screens; active only during the phases
    engine::GameObject* storePopup = nullptr;  // hidden whenever the phases begin
    PlayPhasesControl* mPlayPhasesControl = nullptr;  // the level's star counter lives there

    // Raised once per entry, after the last reward phase was exited.
    engine::Event<> OnRewardsComplete;

    // Adds the phase states that are not on this object yet and builds the machine.
    void Awake() override;
    // Shows the reward interface and begins the first phase.
    void OnEnter() override;
    // Leaves the phases without a state if they were still running (no event is raised then).
    void OnExit() override;

    // Ends the current phase and begins the next one, or ends the phases.
    void _OnPhaseComplete() override;
    // Asks for the "postLevel" interstitial and ends the current phase when the game may go on.
    // Asking again while one is pending for the same phase does nothing.
    void ShowPostLevelInterstitial() override;

    // Pays the level just finished into the record (the record must already be advanced past it):
    // the scoring screen's coins, so that no stop before that screen loses them. The scoring
    // screen then shows them flying in.
    void PayFinishedLevel();

    // Hands the screens and the scene objects to the phase states, and the star counter of
    // mPlayPhasesControl to the scoring screen (call once, after Awake).
    void Wire(const RewardScreens& screens, const RewardSceneRefs& refs);

    // True when `state` is the phase being played.
    bool IsCurrent(const State* state) const override;
    // The phase being played; false `running()` outside the phases.
    RewardPhase CurrentPhase() const { return PHASES[static_cast<size_t>(mPhaseCursor < 8 ? mPhaseCursor : 7)]; }
    bool running() const { return mRunning; }
    int32_t phaseCursor() const { return mPhaseCursor; }
    // Times OnRewardsComplete was raised in this run (for tests and tools).
    int completedCount = 0;

private:
    void BeginPhase();

    int32_t mPhaseCursor = 0;
    ScoringUi* mScoringUi = nullptr;
    std::unique_ptr<StateMachine<RewardPhase>> mRewardPhasesStateMachine;
    bool mRunning = false;
    bool mInterstitialPending = false;
    uint64_t mEntry = 0;  // counts entries, so a late interstitial callback of an old run is ignored
};
