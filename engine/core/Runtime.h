// The frame loop and the owner of one run: scene, scheduler clock, input, preference store,
// platform and engine systems. Each frame, in order: events, Start of new components, fixed
// steps (FixedUpdate, then systems), early systems (interface events), Update, systems' update
// (tweens, animators), timers and routines, LateUpdate, systems' late update (camera rig),
// drawing, screenshot, end of frame (deferred destruction, scene load, one preference write).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"

namespace engine {

class Runtime;

// A scripted pointer or key event for headless runs.
struct ScriptedEvent {
    double at = 0.0;  // game seconds
    enum class Kind { Press, Move, Release, BackDown, BackUp } kind = Kind::Press;
    glm::vec2 position{0.0f};  // game-view pixels, origin bottom left
};

// A picture of the game view to write at a given time.
struct ScreenshotRequest {
    std::filesystem::path file;
    double at = 0.0;
    bool done = false;
};

// How much the renderer spends per frame. Default: the finished look, with the shadow map sized
// to the view; Low: a small shadow map and no multisampling, for slow machines; High: the
// largest shadow map whatever the view.
enum class GraphicsQuality { Default, Low, High };

// How one run is set up. Zero values mean defaults.
struct RunConfig {
    bool headless = false;
    int width = 540, height = 960;    // window size, or the headless view size
    double frameTime = 1.0 / 60.0;    // headless: game seconds per frame
    int64_t maxFrames = -1;           // stop after this many frames (-1: no limit)
    double maxSeconds = -1.0;         // stop after this many game seconds (-1: no limit)
    bool render = true;               // headless: make a GL context so frames can be drawn
    bool drawOnlyCaptures = false;    // headless: draw only frames a screenshot captures (the app's runs)
    bool handleSignals = false;       // headless: SIGINT and SIGTERM end the run cleanly (the app's runs)
    GraphicsQuality quality = GraphicsQuality::Default;  // --quality low|high
    std::filesystem::path dataDir;    // the user's data folder; empty: in-memory preferences
    bool log = false;                 // print the log
    std::optional<uint64_t> seed;     // fixes the random source
    std::vector<ScriptedEvent> script;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<std::string> gameArgs;  // options for the game's own services (e.g. ad behaviour)
    std::string firstScene;             // scene loaded before the first frame
    std::filesystem::path recordInput;  // when set, every touch and back key is written here as a touch script
};

// An engine layer that runs every frame (renderer, interface, tweens, camera rig, physics).
class System {
public:
    virtual ~System() = default;
    virtual void OnFixedStep() {}
    virtual void OnEarlyUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
};

class Runtime {
public:
    Runtime(RunConfig config, std::unique_ptr<Platform> platform);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The running runtime (nullptr when none).
    static Runtime* Current();

    // Runs one frame. Returns false once the run should end (quit asked or a limit reached).
    bool Step();
    // Runs frames until the end; returns the process exit code (0; 1 when a screenshot failed or
    // the last state could not be saved; 128 + the signal number when SIGINT or SIGTERM ended a
    // headless run).
    int Run();

    Scene& scene() { return *mScene; }
    PrefStore& prefs() { return *mPrefs; }
    Platform& platform() { return *mPlatform; }
    const RunConfig& config() const { return mConfig; }
    double time() const { return mTime; }
    uint64_t frame() const { return mFrame; }
    bool paused() const { return mPaused; }
    bool quitRequested() const { return mQuit; }

    // Engine layers. The runtime does not own them; a layer removes itself when it goes.
    void AddSystem(System* s, int order);
    void RemoveSystem(System* s);
    template <class T>
    T* FindSystem() const {
        for (auto& e : mSystems)
            if (auto* t = dynamic_cast<T*>(e.system)) return t;
        return nullptr;
    }

    // Ends the run after this frame.
    void RequestQuit() { mQuit = true; }

    // Scenes by name: a builder makes the scene's objects.
    void RegisterScene(std::string name, std::function<void()> build);
    // Loads a scene at the end of this frame (objects kept across loads stay).
    void LoadScene(std::string name);
    // Loads a scene now (before the first frame, or from tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return mActiveScene; }

    // Input for tests and tools: applied at the start of the next frame.
    void QueuePointer(PointerEvent e) { mQueuedPointer.push_back(e); }
    void QueueBack(bool down) { mQueuedBack.push_back(down); }
    // As if the window lost (false) or gained (true) focus; one queued change is applied per frame,
    // so a loss followed by a gain pauses the game for a frame.
    void QueueFocus(bool focused) { mQueuedFocus.push_back(focused); }

    // How to write a picture of the game view (set by the renderer).
    std::function<bool(const std::filesystem::path&)> captureFrame;
    // Writes a picture of this frame now, drawing it first if it was not drawn; false (and the
    // reason on stderr) when nothing can be drawn or the file cannot be written.
    bool Capture(const std::filesystem::path& file);
    // Draws this frame now unless it was drawn already (runs that draw only captured frames).
    void DrawFrame();
    // Number of frames drawn so far.
    uint64_t framesDrawn() const { return mFramesDrawn; }

    // Raised when the window gains (true) or loses (false) focus; the game pauses while unfocused.
    Event<bool> FocusChanged;
    // Raised once before the run ends.
    Event<> Quitting;

private:
    bool mInRunLoop = false;  // Step called by Run: no code runs between frames
    RunConfig mConfig;
    std::unique_ptr<Platform> mPlatform;
    std::unique_ptr<PrefStore> mPrefs;
    std::unique_ptr<Scene> mScene;
    struct SystemEntry {
        System* system;
        int order;
    };
    std::vector<SystemEntry> mSystems;
    std::map<std::string, std::function<void()>> mScenes;
    std::string mActiveScene;
    std::optional<std::string> mPendingScene;
    std::vector<PointerEvent> mQueuedPointer;
    std::vector<bool> mQueuedBack;
    std::vector<bool> mQueuedFocus;
    FILE* mInputLog = nullptr;  // --record-input
    void RecordInput(const PointerEvent* pointer, bool back);
    size_t mScriptIndex = 0;
    double mTime = 0.0;
    double mFixedAccumulator = 0.0;
    double mLastReal = -1.0;
    uint64_t mFrame = 0;
    uint64_t mDrawnFrame = UINT64_MAX;  // the frame number last drawn
    uint64_t mFramesDrawn = 0;
    bool mPaused = false;
    bool mQuit = false;
    bool mQuittingRaised = false;
    int mExitCode = 0;
    int mQuitSignal = 0;
    bool mTiming = false;  // NAILSALON_TIMING set: print start-up and exit marks for bench/startup.sh
    void Timing(const char* what) const;
};

// The process is about to end: what the operating system frees at exit anyway (the audio
// thread, the GL context and its driver threads) is let go without waiting for it. The app
// marks this after the last frame; tests that make many runs in one process never do.
namespace Process {
void MarkExiting();
bool Exiting();
}  // namespace Process

namespace SceneManager {
// Loads a scene by name at the end of this frame.
void LoadScene(const std::string& name);
}  // namespace SceneManager

// Scene helpers for the game's code, acting on the running scene.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject* obj);
void Destroy(Component* c);
GameObject* FindObject(std::string_view nameOrPath);

}  // namespace engine
