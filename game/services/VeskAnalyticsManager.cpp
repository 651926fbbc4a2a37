/*
 * Keeps track of the open mission and passes the game's events on to the SDK wrapper. The open
 * flag and the last number go to the preferences, while a per-run copy of the number serves
 * lastMissionId. Custom events consult the stored flag to decide whether their mission parameter
 * stays.
 */
#include "game/services/VeskAnalyticsManager.h"

#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kVeskAnalyticsManagerClass = "VeskAnalyticsManager";

// Per-run state: a new run starts with no mission remembered.
struct MissionState {
    int32_t lastMissionId = -1;
};
MissionState& State() { return engine::Single<MissionState>::Get(); }
}  // namespace

int32_t VeskAnalyticsManager::lastMissionId() { return State().lastMissionId; }

// Reads the preference and not the per-run state: after a restart in mid-mission this is still
// true while lastMissionId() is back at -1. A flag that was never stored counts as closed.
bool VeskAnalyticsManager::IsMissionOpen() { return engine::PlayerPrefs::GetInt(MISSION_STARTED_KEY, 0) == 1; }

void VeskAnalyticsManager::MissionStarted(int32_t missionID, const AnalyticsParams& parameters) {
    DebugLogger::Log(kVeskAnalyticsManagerClass, "MissionStarted", "missionID", missionID);
    // The state is stored before the event is sent, so code reached from the send already finds
    // the mission open.
    State().lastMissionId = missionID;
    engine::PlayerPrefs::SetInt(LAST_MISSION_ID_KEY, missionID);
    engine::PlayerPrefs::SetInt(MISSION_STARTED_KEY, 1);
    Progress::Instance().SetCurrentMiniLevel(0);
    VeskGameProgression::FirebaseEvents::MissionStarted(missionID, parameters);
}

void VeskAnalyticsManager::MissionCompleted(const AnalyticsParams& parameters) {
    DebugLogger::Log(kVeskAnalyticsManagerClass, "MissionCompleted");
    engine::PlayerPrefs::SetInt(MISSION_STARTED_KEY, 0);
    VeskGameProgression::FirebaseEvents::MissionComplete(parameters);
}

void VeskAnalyticsManager::LogCustomEvent(const std::string& eventName, AnalyticsParams eventParams) {
    DebugLogger::Log(kVeskAnalyticsManagerClass, "LogCustomEvent", "eventName", eventName);
    // With a mission open, {missionID: 7, coins: 50} goes out with coins alone; with none open,
    // both are sent.
    if (eventParams.Contains("missionID") && IsMissionOpen()) eventParams.Remove("missionID");
    VeskAnalytics::LogEvent(VeskAnalytics::kTargets, eventName, eventParams, false, false);
}

void VeskAnalyticsManager::LogCustomEvent(const std::string& eventName) {
    DebugLogger::Log(kVeskAnalyticsManagerClass, "LogCustomEvent", "eventName", eventName);
    VeskAnalytics::LogEvent(VeskAnalytics::kTargets, eventName, AnalyticsParams{}, false, false);
}
