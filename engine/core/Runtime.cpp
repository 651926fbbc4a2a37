/*
 * Runs one game frame by frame: Run loads the first scene and repeats Step until something asks to
 * quit or a limit is reached. Step carries platform events, queued input and scripted events
 * through the scene, the systems, drawing and end-of-frame work in a fixed order. The constructor
 * makes its instance current and points the static input, screen, time and preference state at
 * this run, which is how the free functions at the bottom reach the scene without being handed it.
 * Teardown order matters too: callbacks run first, then the preferences are flushed, and the
 * platform is released after everything that may depend on it.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Set by the constructor and again by every Step, so with several runtimes alive the one stepped
// last is current.
Runtime* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr double kMaxFrameTime = 0.1;  // a stall never runs more than this much game time at once
}  // namespace

Runtime* Runtime::Current() { return gCurrent; }

// bench/startup.sh reads these marks: the wall-clock time, in nanoseconds since the epoch, of the
// moment named, so the script can set them against the moment it started the process.
void Runtime::Timing(const char* what) const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    std::fprintf(stderr, "timing: %s %lld\n", what, static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

Runtime::Runtime(RunConfig config, std::unique_ptr<Platform> platform)
    : mConfig(std::move(config)), mPlatform(std::move(platform)) {
    gCurrent = this;
    mTiming = std::getenv("NAILSALON_TIMING") != nullptr;
    Log::SetEnabled(mConfig.log);
    if (mConfig.seed) Random::Seed(*mConfig.seed);

    if (!mConfig.dataDir.empty()) {
        // The error_code overload reports a failure without throwing, so a bad folder costs the
        // run its saved progress but does not stop it.
        std::error_code ec;
        std::filesystem::create_directories(mConfig.dataDir, ec);
        if (ec || !std::filesystem::is_directory(mConfig.dataDir)) {
            Log::Error("Runtime: the data folder " + mConfig.dataDir.string() + " cannot be created (" + ec.message() +
                       "); progress is kept in memory for this run");
            mPrefs = std::make_unique<PrefStore>();
        } else {
            mPrefs = std::make_unique<PrefStore>(mConfig.dataDir / "prefs.json");
        }
    } else {
        mPrefs = std::make_unique<PrefStore>();
    }
    // The static preferences keep a plain pointer to a store owned here, so the destructor has to
    // withdraw it before freeing the store.
    PlayerPrefs::UseStore(mPrefs.get());

    ViewRect v = mPlatform->View();
    Screen::SetSize(v.width, v.height);
    // Input and time are static and outlive a runtime, so a second run in the same process would
    // otherwise begin with the first one's touches and clock.
    Input::State() = InputState{};
    Time::SetFrame(0.0f, 0.0, 0);
    mScene = std::make_unique<Scene>();
    mScene->scheduler().SetClock(0.0, 0);
    // Step walks the script with an index that only moves forward, so the events must be in time
    // order. The sort is stable: a press and a release both given for 1.0 s keep the order they
    // were written in.
    std::stable_sort(mConfig.script.begin(), mConfig.script.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
    if (!mConfig.recordInput.empty()) {
        mInputLog = std::fopen(mConfig.recordInput.string().c_str(), "w");
        if (!mInputLog) Log::Error("Runtime: cannot write the touches to " + mConfig.recordInput.string());
        else std::fputs("# touches of a session: <seconds> press|move|release <x> <y> (fractions from the top left) or <seconds> back\n", mInputLog);
    }
}

// Appends at most one line: a pointer event if there is one, otherwise a back release. A back
// press arrives as null with false and writes nothing. Positions become fractions with y measured
// from the top: in a 540x960 view a touch at (135, 720) is written as 0.25 0.25.
void Runtime::RecordInput(const PointerEvent* pointer, bool backReleased) {
    const bool back = backReleased;
    if (!mInputLog) return;
    if (pointer) {
        const char* kind = pointer->kind == PointerEvent::Kind::Press     ? "press"
                           : pointer->kind == PointerEvent::Kind::Release ? "release"
                                                                          : "move";
        const ViewRect v = mPlatform->View();
        // Seventeen digits give back the same double, so a replay lands on the same pixel and frame.
        std::fprintf(mInputLog, "%.17g %s %.17g %.17g\n", mTime, kind, pointer->position.x / static_cast<double>(v.width),
                     1.0 - pointer->position.y / static_cast<double>(v.height));
    } else if (back) {
        // The game acts on the key's release; a script's "back" releases 0.05 s after it, so the
        // line is written that much earlier and the replayed release lands on this frame.
        std::fprintf(mInputLog, "%.17g back\n", std::max(0.0, mTime - 0.05));
    }
    // Flushing after each event keeps the recording complete up to the last touch even if the
    // process dies.
    std::fflush(mInputLog);
}

Runtime::~Runtime() {
    // Run has normally raised this already; the flag keeps it to once. Here it covers runs that
    // were only stepped, while the scene and preferences still exist for the handlers.
    if (!mQuittingRaised) {
        mQuittingRaised = true;
        Quitting.Raise();
    }
    mScene->Clear(false);
    mScene->scheduler().Clear();
    // Comes after the scene is cleared, so that values stored by OnDisable and OnDestroy callbacks
    // are written as well.
    mPrefs->FlushIfDirty();
    if (mInputLog) std::fclose(mInputLog);
    mInputLog = nullptr;
    // Per-run singletons go while the GL context still exists (they may own GPU resources).
    Singletons::DestroyAll();
    mScene.reset();
    mSystems.clear();
    PlayerPrefs::UseStore(nullptr);
    mPrefs.reset();
    mPlatform.reset();
    // Another runtime may have become current in the meantime, and its pointer must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

void Runtime::AddSystem(System* s, int order) {
    // Adding a system again moves it to the new order instead of listing it twice. Equal orders
    // keep the order of adding: 10, 0, 10 runs the 0 first, then the two tens as they came.
    RemoveSystem(s);
    mSystems.push_back({s, order});
    std::stable_sort(mSystems.begin(), mSystems.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void Runtime::RemoveSystem(System* s) {
    mSystems.erase(std::remove_if(mSystems.begin(), mSystems.end(), [&](auto& e) { return e.system == s; }),
                   mSystems.end());
}

void Runtime::RegisterScene(std::string name, std::function<void()> build) { mScenes[std::move(name)] = std::move(build); }

// Only remembers the name; Step does the load at the end of the frame. A second call in the same
// frame replaces the first.
void Runtime::LoadScene(std::string name) { mPendingScene = std::move(name); }

void Runtime::LoadSceneNow(const std::string& name) {
    auto it = mScenes.find(name);
    // The name is looked up before anything is cleared, so an unknown name leaves the current
    // scene as it was.
    if (it == mScenes.end()) {
        Log::Error("Runtime: no scene named \"" + name + "\"");
        return;
    }
    mScene->Clear(true);
    mActiveScene = name;
    it->second();
}

void Runtime::DrawFrame() {
    // Comparing frame numbers makes repeated calls in one frame harmless. mDrawnFrame starts at
    // the largest value, so frame 0 can be drawn before the first Step.
    if (!mPlatform->HasGraphics() || !mConfig.render || mDrawnFrame == mFrame) return;
    // The loops over systems index and reread the size each turn, because a callback may add a
    // system and make the vector reallocate.
    for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnRender();
    mDrawnFrame = mFrame;
    ++mFramesDrawn;
}

bool Runtime::Capture(const std::filesystem::path& file) {
    if (!captureFrame || !mPlatform->HasGraphics() || !mConfig.render) {
        Log::Error("Runtime: cannot write " + file.string() + ": nothing is drawn in this run");
        return false;
    }
    DrawFrame();
    if (captureFrame(file)) return true;
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // This check only picks the wording of the message; the capture has already failed.
    const std::string why = !std::filesystem::is_directory(folder, ec) ? "there is no folder " + folder.string()
                                                                        : "the file cannot be written there";
    Log::Error("Runtime: cannot write the screenshot " + file.string() + ": " + why);
    return false;
}

bool Runtime::Step() {
    if (mQuit) return false;
    gCurrent = this;
    // A frame stepped from outside the run loop (a test, a tool) may follow any change made
    // between frames: everything that keeps results across frames looks again.
    if (!mInRunLoop) mScene->NoteCodeRan();

    // Events from the machine, the test's queue and the script.
    PlatformEvents ev;
    mPlatform->Poll(ev);
    // A quit seen here does not cut the frame short: the rest still runs and Step returns false at
    // its end.
    if (ev.quit) mQuit = true;
    // Only the first signal counts. SIGINT, number 2, gives exit code 130, and later failures do
    // not replace it because they set the code only while it is 0.
    if (ev.quitSignal && !mQuitSignal) {
        mQuitSignal = ev.quitSignal;
        mExitCode = 128 + ev.quitSignal;
    }
    // A real focus change goes first; the queued one then waits for a later frame.
    if (ev.focus == 0 && !mQueuedFocus.empty()) {
        ev.focus = mQueuedFocus.front() ? 1 : -1;
        mQueuedFocus.erase(mQueuedFocus.begin());
    }
    if (ev.focus != 0) {
        bool focused = ev.focus > 0;
        // Equal values mean a real change: paused and now focused, or running and now unfocused.
        // Repeated reports of the same state raise nothing.
        if (mPaused == focused) {
            mPaused = !focused;
            mScene->NoteCodeRan();
            FocusChanged.Raise(focused);
        }
    }
    ViewRect v = mPlatform->View();
    Screen::SetSize(v.width, v.height);

    double real = mPlatform->Seconds();
    // Headless runs advance by the configured step whatever the real clock says, so they are
    // repeatable. In a window the first frame has no earlier reading and uses that step too. Both
    // are clamped: a stall of 0.25 s counts as 0.1 s.
    double dt = mPlatform->Headless() ? mConfig.frameTime : (mLastReal < 0 ? mConfig.frameTime : real - mLastReal);
    // Updated before the pause check, so time spent unfocused is not added to the first frame
    // after resuming.
    mLastReal = real;
    dt = std::clamp(dt, 0.0, kMaxFrameTime);
    if (mPaused) {
        // Unfocused: nothing advances; the same frame is drawn again so the window keeps showing it.
        if (mPlatform->HasGraphics() && mConfig.render) {
            // DrawFrame would refuse here, since the frame number has not moved since it was last
            // drawn, so the systems are called directly.
            for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnRender();
            ++mFramesDrawn;
            mPlatform->Present();
        }
        return !mQuit;
    }

    // The clock moves before input is applied, so recorded touches and script times both refer to
    // the frame that is about to run.
    mTime += dt;
    ++mFrame;
    Time::SetFrame(static_cast<float>(dt), mTime, mFrame);
    mScene->scheduler().SetClock(mTime, mFrame);

    InputState& in = Input::State();
    in.BeginFrame();
    for (auto& e : ev.pointer) in.Apply(e), RecordInput(&e, false);
    for (bool b : ev.back) in.ApplyBack(b), RecordInput(nullptr, !b);
    for (auto& e : mQueuedPointer) in.Apply(e), RecordInput(&e, false);
    for (bool b : mQueuedBack) in.ApplyBack(b), RecordInput(nullptr, !b);
    mQueuedPointer.clear();
    mQueuedBack.clear();
    // The small tolerance absorbs rounding in the summed time: at 1/60 s per frame an event at
    // 0.05 s fires on the third frame even if the sum falls a hair short. All events that are due
    // are applied in this one frame.
    while (mScriptIndex < mConfig.script.size() && mConfig.script[mScriptIndex].at <= mTime + 1e-9) {
        const ScriptedEvent& s = mConfig.script[mScriptIndex++];
        PointerEvent pe{PointerEvent::Kind::Press, s.position};
        switch (s.kind) {
            case ScriptedEvent::Kind::Press: in.Apply(pe); RecordInput(&pe, false); break;
            case ScriptedEvent::Kind::Move: pe.kind = PointerEvent::Kind::Move; in.Apply(pe); RecordInput(&pe, false); break;
            case ScriptedEvent::Kind::Release: pe.kind = PointerEvent::Kind::Release; in.Apply(pe); RecordInput(&pe, false); break;
            case ScriptedEvent::Kind::BackDown: in.ApplyBack(true); break;
            case ScriptedEvent::Kind::BackUp: in.ApplyBack(false); RecordInput(nullptr, true); break;
        }
    }

    mScene->RunStarts();

    mFixedAccumulator += dt;
    int steps = 0;
    // Spends the saved-up time in whole steps and carries the rest over. With a step of 0.02, for
    // example, a frame of 0.05 runs two steps and leaves 0.01 for the next.
    while (mFixedAccumulator + 1e-9 >= Time::kFixedStep && steps < kMaxFixedStepsPerFrame) {
        mFixedAccumulator -= Time::kFixedStep;
        ++steps;
        Time::SetInFixedStep(true);
        mScene->RunFixedUpdate();
        for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnFixedStep();
        Time::SetInFixedStep(false);
    }
    // A frame that hits the cap forgets what is left, so slow steps cannot pile up ever more work
    // for later frames.
    if (steps == kMaxFixedStepsPerFrame) mFixedAccumulator = 0.0;

    for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnEarlyUpdate();
    mScene->RunUpdate();
    for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnUpdate();
    mScene->NoteCodeRan();  // timed callbacks and routines
    mScene->scheduler().Tick();
    mScene->RunLateUpdate();
    for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnLateUpdate();

    // Drawing: every frame in a window; a headless run of the app draws only the frames it
    // captures, since nobody sees the others (all game work above ran regardless).
    if (!(mPlatform->Headless() && mConfig.drawOnlyCaptures)) DrawFrame();
    for (auto& shot : mConfig.screenshots) {
        if (!shot.done && mTime + 1e-9 >= shot.at) {
            // Marked before the attempt, so a failed screenshot is reported once and not tried
            // again every frame.
            shot.done = true;
            if (Capture(shot.file)) {
                std::printf("%s\n", shot.file.string().c_str());
                std::fflush(stdout);
            } else if (mExitCode == 0) {
                mExitCode = 1;
            }
        }
    }
    if (mDrawnFrame == mFrame) {
        mPlatform->Present();
        if (mTiming && mFramesDrawn == 1) Timing("first-frame");
    }

    for (size_t i = 0; i < mSystems.size(); ++i) mSystems[i].system->OnEndOfFrame();
    mScene->RunEndOfFrame();
    if (mPendingScene) {
        // The request is taken out before the builder runs, so a builder that asks for another
        // scene has it loaded at the end of the next frame.
        std::string name = std::move(*mPendingScene);
        mPendingScene.reset();
        mScene->NoteCodeRan();
        LoadSceneNow(name);
    }
    mPrefs->FlushIfDirty();

    // Checked after the frame's work, so a limit of 3 runs three whole frames, and a limit of 0
    // still runs one.
    if (mConfig.maxFrames >= 0 && static_cast<int64_t>(mFrame) >= mConfig.maxFrames) mQuit = true;
    if (mConfig.maxSeconds >= 0 && mTime + 1e-9 >= mConfig.maxSeconds) mQuit = true;
    return !mQuit;
}

int Runtime::Run() {
    // A scene loaded by hand before Run is kept.
    if (!mConfig.firstScene.empty() && mActiveScene.empty()) LoadSceneNow(mConfig.firstScene);
    mInRunLoop = true;
    while (Step()) {
    }
    mInRunLoop = false;
    for (auto& shot : mConfig.screenshots) {
        if (!shot.done) {
            Log::Error("Runtime: the run ended before " + std::to_string(shot.at) + " s; " + shot.file.string() +
                       " was not written");
            if (mExitCode == 0) mExitCode = 1;
        }
    }
    if (!mQuittingRaised) {
        mQuittingRaised = true;
        Quitting.Raise();
    }
    // Flushed after Quitting so that what its handlers store is included; the result decides the
    // message and exit code below.
    const bool saved = mPrefs->FlushIfDirty();
    if (mTiming) Timing("run-end");
    if (mQuitSignal)
        Log::Error("Runtime: ended by signal " + std::to_string(mQuitSignal) + " (" + strsignal(mQuitSignal) + ")" +
                   (saved ? "; progress saved" : "; progress could not be saved"));
    else if (!saved)
        Log::Error("Runtime: the run ends with progress that could not be saved to " + mPrefs->File().string());
    // Whoever started the run can tell from the status alone whether the last state is on disk.
    if (!saved && mExitCode == 0) mExitCode = 1;
    return mExitCode;
}

namespace Process {
namespace {
bool gExiting = false;
}
void MarkExiting() { gExiting = true; }
bool Exiting() { return gExiting; }
}  // namespace Process

namespace SceneManager {
void LoadScene(const std::string& name) {
    if (auto* rt = Runtime::Current()) rt->LoadScene(name);
}
}  // namespace SceneManager

GameObject& CreateGameObject(std::string name, Transform* parent) {
    // Needs a live Runtime, as does FindObject below; LoadScene above does nothing without one.
    return Runtime::Current()->scene().CreateObject(std::move(name), parent);
}
void Destroy(GameObject* obj) {
    // Goes through the object's own scene, which queues the destruction until the end of the
    // frame. Null is ignored.
    if (obj) obj->scene().Destroy(*obj);
}
void Destroy(Component* c) {
    if (c) c->gameObject().scene().Destroy(*c);
}
GameObject* FindObject(std::string_view nameOrPath) { return Runtime::Current()->scene().Find(nameOrPath); }

}  // namespace engine
