// The splash scene, the first the app loads: it starts the run's services, shows the game's
// title while the publisher's remote configuration is fetched, and when the relay reports it
// ready (Lumo_RemoteConfigHelper::OnRemoteReady, also after a failed fetch) loads "MainScene".
//
//   RegisterSplashScene(runtime);      // once, next to the lead's "MainScene"
//   runtime.LoadSceneNow("Splash");
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

class SplashScreen : public engine::Component {
public:
    static constexpr const char* kSceneName = "Splash";
    static constexpr const char* kNextScene = "MainScene";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // True once the main scene was asked for.
    bool loading() const { return mLoading; }

private:
    void OnRemoteReady();

    engine::Subscription mReady;
    bool mLoading = false;
    double mClock = 0.0;
};

// Registers the scene "Splash" with the runtime.
void RegisterSplashScene(engine::Runtime& runtime);
// Builds the splash scene's objects (the scene's builder).
void BuildSplashScene();
