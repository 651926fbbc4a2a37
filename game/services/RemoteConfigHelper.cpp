/*
 * Turns the SDK's fetch report into one game event. The constructor listens for the report and
 * also takes one that came earlier; both ways end in OnRemoteFetchCompleted, where `triggered`
 * lets just the first through.
 */
#include "game/services/RemoteConfigHelper.h"

#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kRemoteConfigHelperClass = "Lumo_RemoteConfigHelper";
}

Lumo_RemoteConfigHelper& Lumo_RemoteConfigHelper::Instance() { return engine::Single<Lumo_RemoteConfigHelper>::Get(); }

Lumo_RemoteConfigHelper::Lumo_RemoteConfigHelper() {
    mFetched = VeskAnalytics::OnRemoteFetchCompletedEvent().Subscribe([this](bool success) { OnRemoteFetchCompleted(success); });
    // A report that came before this helper was made still counts.
    if (auto early = VeskManager::Instance().RemoteFetchResult()) OnRemoteFetchCompleted(*early);
}

void Lumo_RemoteConfigHelper::OnRemoteFetchCompleted(bool success) {
    if (triggered) return;
    // Both fields are set before the event, so listeners can read the result and a report arriving
    // during Raise is dropped.
    triggered = true;
    IsRemoteReady = success;
    DebugLogger::Log(kRemoteConfigHelperClass, "OnRemoteFetchCompleted", "IsRemoteReady", success);
    OnRemoteReady.Raise();
}
