// The hands-on steps of one level: plays the phases in the fixed order from a cursor (sanding is
// skipped in VIP levels and in the first two levels of the game), shows a step dot per phase,
// counts the choices that matched the customer's request (the scoring screen turns them into
// stars) and sends the per-step analytics for the phase states. Lives on the "PlayPhases"
// object together with the four phase states; build that object inactive, add the states and
// this control, wire the references, then activate it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/flow/PlayState.h"
#include "game/services/AnalyticsParams.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/states/StateMachine.h"

namespace engine {
class GameObject;
}
class CameraManager;

class PlayPhasesControl : public PlayPhasesConductor {
public:
    // The order the phases are played in.
    static constexpr std::array<PlayPhase, 4> PHASES{PlayPhase::Sanding, PlayPhase::Powdering, PlayPhase::Filling,
                                                      PlayPhase::Polishing};

    engine::ResourceRegistry::PrefabBuilder pf_stepDot;  // builds one dot: child 0 current, child 1 done
    engine::GameObject* content_stepDot = nullptr;  // the gameplay UI's row of dots
    engine::GameObject* mainHand = nullptr;         // the hand the phases work on
    engine::GameObject* mGameplayUi = nullptr;      // the gameplay UI root
    CameraManager* cameraManager = nullptr;         // the step camera shots

    // Raised when the last phase of the level is finished.
    engine::Event<> OnAllPhasesComplete;

    // The current phase's step is done: ends it and enters the next, or ends the play phases.
    void _OnPhaseFinished() override;
    // Sends a per-step analytics event ("miniLevelStarted" / "miniLevelCompleted") for `toolUsed`.
    void SendAnalyticsEvent(const std::string& eventName, const std::string& toolUsed) override;

    // The mission parameters of the level being played, in the order the backend expects them
    // (read before the level advances).
    static AnalyticsParams MissionParameters();
    // The VIP level's start and completion parameters.
    static AnalyticsParams VipMissionParameters();

    // The phase being played, or nothing between levels (for tests and autoplay).
    std::optional<PlayPhase> CurrentPhase() const;
    int32_t CurrentPhaseNumber() const { return mCurrentPhaseNumber; }
    int32_t TotalPhaseCount() const { return mTotalPhaseCount; }
    int32_t PhaseCursor() const { return mPhaseCursor; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void BuildStepDots();
    void BeginPhase();
    void SetMarker(size_t dotIndex, int marker, bool active);

    int32_t mCurrentPhaseNumber = 0;
    int32_t mPhaseCursor = 0;
    int32_t mTotalPhaseCount = 0;
    bool mRunning = false;
    std::vector<engine::Handle<engine::GameObject>> mStepDots;
    std::unique_ptr<StateMachine<PlayPhase>> mPlayPhasesStateMachine;
    engine::Subscriptions mSubscriptions;
};
