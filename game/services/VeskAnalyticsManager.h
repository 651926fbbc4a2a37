// The game's analytics façade with its mission bookkeeping: every analytics event of the game
// goes through here. A mission is open from MissionStarted (the start of an ordinary level)
// to MissionCompleted; the flag survives restarts in the preference "IS_MISSION_STARTED", and
// the last mission number in "lastMissionID". While a mission is open, custom events lose any
// "missionID" parameter (the backend adds the mission itself). Class-wide; main thread only.
//
//   VeskAnalyticsManager::LogCustomEvent("skinOfferPurchased",
//       AnalyticsParams{{"lastMissionID", overall - 1}, {"purchaseType", "Coins"}});
#pragma once

#include <cstdint>
#include <string>

#include "game/services/AnalyticsParams.h"

class VeskAnalyticsManager {
public:
    static constexpr const char* MISSION_STARTED_KEY = "IS_MISSION_STARTED";
    static constexpr const char* LAST_MISSION_ID_KEY = "lastMissionID";

    // Opens mission `missionID`: remembers it (also under "lastMissionID"), marks the mission
    // open, sets Progress's CurrentMiniLevel to 0 and sends the mission-started event.
    static void MissionStarted(int32_t missionID, const AnalyticsParams& parameters);
    // Closes the mission and sends the mission-completed event.
    static void MissionCompleted(const AnalyticsParams& parameters);
    // Sends a custom event; while a mission is open a "missionID" parameter is left out.
    static void LogCustomEvent(const std::string& eventName, AnalyticsParams eventParams);
    // Sends a custom event without parameters.
    static void LogCustomEvent(const std::string& eventName);

    // Id of the last mission started in this run (-1 before the first).
    static int32_t lastMissionId();
    // True while a mission is open (the stored flag is 1).
    static bool IsMissionOpen();
};
