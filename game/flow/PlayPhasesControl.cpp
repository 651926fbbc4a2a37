/*
 * Leads a level through its play phases in the order of PHASES. OnEnter picks the starting entry,
 * builds the row of step dots and begins the first phase; each finished phase calls
 * _OnPhaseFinished, which begins the next one or raises OnAllPhasesComplete. Two counters advance
 * together: mPhaseCursor indexes PHASES, while mCurrentPhaseNumber counts from 0 within the level
 * and indexes the dots. mRunning marks the time in which finish calls are accepted. The analytics
 * helpers read Progress at the moment of the call, so they must run before the level number
 * changes.
 */
#include "game/flow/PlayPhasesControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/PolishingState.h"
#include "game/phases/FillingState.h"
#include "game/phases/PaintableController.h"
#include "game/phases/PowderingState.h"
#include "game/phases/SandingState.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/base/Switches.h"

const char* ToString(PlayState state) {
    switch (state) {
        case PlayState::PlayPhases: return "PlayPhases";
        case PlayState::RewardPhases: return "RewardPhases";
    }
    return "?";
}

const char* ToString(PlayPhase phase) {
    switch (phase) {
        case PlayPhase::Sanding: return "Sanding";
        case PlayPhase::Powdering: return "Powdering";
        case PlayPhase::Filling: return "Filling";
        case PlayPhase::Polishing: return "Polishing";
    }
    return "?";
}

AnalyticsParams PlayPhasesControl::MissionParameters() {
    Progress& p = Progress::Instance();
    const int32_t overall = p.OverallLevel();
    AnalyticsParams params;
    params.Add("missionName", std::to_string(overall));
    params.Add("missionStartedType", std::string("new"));
    params.Add("day_level", static_cast<int64_t>(ProgressUtils::GetMilestoneFromLevel(overall)));
    params.Add("tools", std::string(p.CurrentLevel() < 3 ? "powder;filing;decorations" : "sanding;powder;filing;decorations"));
    params.Add("credit", static_cast<int64_t>(p.Currency()));
    return params;
}

AnalyticsParams PlayPhasesControl::VipMissionParameters() {
    Progress& p = Progress::Instance();
    // The ordinary level last finished is one below the overall number: with overall level 12
    // waiting to be played, 11 is sent.
    return AnalyticsParams{{"vipLevelID", std::to_string(p.CurrentVipLevel())},
                           {"lastMissionID", static_cast<int64_t>(p.OverallLevel()) - 1}};
}

void PlayPhasesControl::Awake() {
    SetActive(mGameplayUi, false);
    engine::GameObject& go = gameObject();
    mPlayPhasesStateMachine = std::make_unique<StateMachine<PlayPhase>>(std::initializer_list<std::pair<PlayPhase, State*>>{
        {PlayPhase::Sanding, go.GetComponent<SandingState>()},
        {PlayPhase::Powdering, go.GetComponent<PowderingState>()},
        {PlayPhase::Filling, go.GetComponent<FillingState>()},
        {PlayPhase::Polishing, go.GetComponent<PolishingState>()},
    });
    // The free-painting and marble designs end the decoration phase through their own events.
    mSubscriptions += PaintableController::StepFinished().Subscribe([this] { _OnPhaseFinished(); });
    mSubscriptions += MarblePaintingController::MarblePaintingStepFinished.Subscribe([this] { _OnPhaseFinished(); });
}

void PlayPhasesControl::OnDestroy() { mSubscriptions.Clear(); }

void PlayPhasesControl::OnEnter() {
    DebugLogger::Log("PlayPhasesControl", "OnEnter");
    Progress& p = Progress::Instance();
    SetActive(mGameplayUi, true);
    mCurrentPhaseNumber = 0;

    if (p.IS_VIP_LEVEL()) {
        p.SetCurrentMiniLevel(0);
        VeskAnalyticsManager::LogCustomEvent("vipLevelStarted", VipMissionParameters());
        // A VIP level skips the first entry of PHASES, whatever the level number.
        mPhaseCursor = 1;
    } else {
        // Overall levels 1 and 2 also skip the first entry; from level 3 on the whole list is
        // played.
        mPhaseCursor = p.OverallLevel() < 3 ? 1 : 0;
        VeskAnalyticsManager::MissionStarted(p.OverallLevel(), MissionParameters());
    }
    // What remains after the skipped entries: starting at 1 gives one phase less, and so one dot
    // less.
    mTotalPhaseCount = static_cast<int32_t>(PHASES.size()) - mPhaseCursor;

    SetActive(mainHand, true);
    BuildStepDots();
    // Set before the first phase begins, so that a phase which finishes during its own entry is
    // not ignored.
    mRunning = true;
    BeginPhase();
    starRatingCounter = 0;
}

void PlayPhasesControl::OnExit() { mRunning = false; }

void PlayPhasesControl::BuildStepDots() {
    if (!content_stepDot) return;
    engine::Transform& row = content_stepDot->transform();
    for (int i = 0; i < row.childCount(); ++i) engine::Destroy(&row.GetChild(i)->gameObject());
    mStepDots.clear();
    for (int32_t i = 0; i < mTotalPhaseCount; ++i) {
        // Without a prefab the list still gets one empty entry per phase, so the indices keep
        // matching the phases; SetMarker passes over the empty ones.
        engine::GameObject* dot = pf_stepDot ? &pf_stepDot(&row) : nullptr;
        mStepDots.emplace_back(dot);
    }
    if (!mStepDots.empty()) SetMarker(0, 0, true);
}

void PlayPhasesControl::SetMarker(size_t dotIndex, int marker, bool active) {
    // A missing dot or marker child is skipped, since the dots are only display and must not stop
    // the level. Child 0 marks a step as reached, child 1 as finished.
    if (dotIndex >= mStepDots.size()) return;
    engine::GameObject* dot = mStepDots[dotIndex].Get();
    if (!dot || dot->transform().childCount() <= marker) return;
    dot->transform().GetChild(marker)->gameObject().SetActive(active);
}

void PlayPhasesControl::BeginPhase() {
    const PlayPhase phase = PHASES[static_cast<size_t>(mPhaseCursor)];
    DebugLogger::Log("PlayPhasesControl", "BeginNextPhase", "phase", ToString(phase));
    mPlayPhasesStateMachine->SwitchState(phase);
}

void PlayPhasesControl::_OnPhaseFinished() {
    if (!mRunning) {
        DebugLogger::Log("PlayPhasesControl", "_OnPhaseFinished -> ignored, no level is being played");
        return;
    }
    ++mCurrentPhaseNumber;
    ++mPhaseCursor;
    DebugLogger::Log("PlayPhasesControl", "_OnPhaseFinished", "mCurrentPhaseNumber", mCurrentPhaseNumber);
    // With three phases the first two calls give 1 and 2 and go on; the third gives 3 and ends the
    // level.
    if (mCurrentPhaseNumber >= mTotalPhaseCount) {
        SetActive(mGameplayUi, false);
        // Cleared, and the phase machine reset, before the event is raised: its subscriber moves
        // on to the reward phases at once, and a late finish call must not count as another phase.
        mRunning = false;
        mPlayPhasesStateMachine->Reset();
        OnAllPhasesComplete.Raise();
        return;
    }
    if (static_cast<size_t>(mCurrentPhaseNumber) < mStepDots.size()) {
        // After the first phase the number is 1: dot 1 becomes the reached step and dot 0 the
        // finished one. The number is at least 1 here, so subtracting 1 cannot wrap round.
        SetMarker(static_cast<size_t>(mCurrentPhaseNumber), 0, true);
        SetMarker(static_cast<size_t>(mCurrentPhaseNumber) - 1, 1, true);
    }
    BeginPhase();
}

std::optional<PlayPhase> PlayPhasesControl::CurrentPhase() const {
    // The mRunning test also protects the index below: after the last phase the cursor stands one
    // past the end of PHASES.
    if (!mRunning || !mPlayPhasesStateMachine || !mPlayPhasesStateMachine->GetCurrentState()) return std::nullopt;
    return PHASES[static_cast<size_t>(mPhaseCursor)];
}

void PlayPhasesControl::SendAnalyticsEvent(const std::string& eventName, const std::string& toolUsed) {
    Progress& p = Progress::Instance();
    AnalyticsParams params;
    // VIP levels have a counter of their own, so the mission type is sent along to tell VIP
    // mission 4 from regular mission 4.
    if (p.IS_VIP_LEVEL()) {
        params.Add("missionID", std::to_string(p.CurrentVipLevel()));
        params.Add("missionType", std::string("vip"));
    } else {
        params.Add("missionID", static_cast<int64_t>(p.OverallLevel()));
        params.Add("missionType", std::string("regular"));
    }
    params.Add("miniMissionName", toolUsed);
    params.Add("miniMissionID", static_cast<int64_t>(p.CurrentMiniLevel()));
    VeskAnalyticsManager::LogCustomEvent(eventName, std::move(params));
}
