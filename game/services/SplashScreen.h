// The splash scene, the first the app loads: it starts the run's services, shows the game's
// title while the publisher's remote configuration is fetched, and when the relay reports it
// ready (Lumo_RemoteConfigHelper::OnRemoteReady, also after a failed fetch) loads "MainScene".
// In a window or a browser it first runs the warm-up given to it, a piece at a time within a
// few milliseconds a frame, with a bar that shows how far it got: the generated art the main
// scene's build would otherwise make all in its one frame (seconds on a phone's browser, with
// no frame drawn meanwhile). Headless runs skip it and build the main scene as before.
//
//   RegisterSplashScene(runtime);      // once, next to the lead's "MainScene"
//   runtime.LoadSceneNow("Splash");
#pragma once

#include <functional>
#include <vector>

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

    // The pieces of the warm-up, in order (set once, before the splash is built).
    static void SetWarmUp(std::vector<std::function<void()>> steps);
    // How long the warm-up may take of one frame before the frame is drawn.
    static constexpr double kWarmUpSecondsPerFrame = 0.025;

private:
    void OnRemoteReady();
    void LoadWhenReady();

    engine::Subscription mReady;
    bool mRemoteReady = false;
    bool mLoading = false;
    size_t mWarmedUp = 0;  // pieces done
    bool mWarmUp = false;  // this run warms up
    double mClock = 0.0;
};

// The app's icon (the splash's badge on the game's pink) drawn in the square in the middle of a
// 9:16 view: web/make_icons.py draws the page's icons from it.
inline constexpr const char* kAppIconScene = "AppIcon";

// Registers the scenes "Splash" and "AppIcon" with the runtime.
void RegisterSplashScene(engine::Runtime& runtime);
// Builds the app icon's scene.
void BuildAppIconScene();
// Builds the splash scene's objects (the scene's builder).
void BuildSplashScene();
