// Relays the SDK's remote-configuration report to the game exactly once: the first report
// (success or failure) sets `triggered`, stores the result in `IsRemoteReady` and raises
// OnRemoteReady; later reports are ignored. The splash scene waits for it before loading the
// main scene. Per run (Instance()); make it at start-up, before the SDK can report.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

class Lumo_RemoteConfigHelper {
public:
    // The helper of this run; subscribes to the SDK's report when made. If the SDK already
    // reported, that report is taken at once.
    static Lumo_RemoteConfigHelper& Instance();
    ~Lumo_RemoteConfigHelper() = default;
    Lumo_RemoteConfigHelper(const Lumo_RemoteConfigHelper&) = delete;
    Lumo_RemoteConfigHelper& operator=(const Lumo_RemoteConfigHelper&) = delete;

    // Raised once per run, when the remote configuration has reported (also on failure).
    static inline engine::Event<> OnRemoteReady;

    bool triggered = false;      // the report came
    bool IsRemoteReady = false;  // the report said success

    // Handles one report of the SDK (only the first counts).
    void OnRemoteFetchCompleted(bool success);

private:
    template <class T>
    friend class engine::Single;
    Lumo_RemoteConfigHelper();

    engine::Subscription mFetched;
};
