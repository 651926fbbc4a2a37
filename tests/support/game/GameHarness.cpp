/*
 * Runs the game inside a test: the constructor prepares a data folder, Start boots a headless
 * runtime on it, and the remaining calls step frames, feed input and look up scene objects. Input
 * is queued on the runtime and takes a step to be handled, so each gesture here steps by itself.
 * Start must come before any call that steps, taps or searches, since these use the runtime
 * unchecked. Stop ends the run but keeps the folder, which lets a second harness carry on from it
 * as a restart would.
 */
#include "support/game/GameHarness.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameFlow.h"
#include "game/scene/Boot.h"

namespace fs = std::filesystem;

namespace {
// The process id in the folder name keeps test programs running side by side apart; this number
// does so for harnesses within one program.
std::atomic<int> gRunCounter{0};
}

GameHarness::GameHarness(HarnessOptions options) : mOptions(std::move(options)) {
    if (mOptions.dataDir.empty()) {
        mDataDir = fs::temp_directory_path() /
                   ("nailsalon-harness-" + std::to_string(::getpid()) + "-" + std::to_string(gRunCounter++));
        // Process ids get reused, so a folder left by an earlier run could otherwise bring its
        // stored progress into this one.
        fs::remove_all(mDataDir);
        mOwnsDataDir = true;
    } else {
        // A folder passed in stays the caller's and is not deleted here. When it belongs to
        // another harness, that one must outlive this one.
        mDataDir = mOptions.dataDir;
    }
    fs::create_directories(mDataDir);
    if (mOptions.storedProgress || !mOptions.storedInts.empty()) {
        engine::PrefStore store(mDataDir / "prefs.json");
        if (mOptions.storedProgress) store.SetString("progress", *mOptions.storedProgress);
        for (auto& [k, v] : mOptions.storedInts) store.SetInt(k, v);
        store.FlushIfDirty();
    }
}

GameHarness::~GameHarness() {
    Stop();
    if (mOwnsDataDir) {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(mDataDir, ec);
    }
}

void GameHarness::Start() {
    engine::RunConfig cfg;
    cfg.headless = true;
    cfg.render = mOptions.render;
    cfg.drawOnlyCaptures = !mOptions.drawEveryFrame;
    cfg.frameTime = mOptions.frameTime;
    cfg.seed = mOptions.seed;
    cfg.dataDir = mDataDir;
    cfg.gameArgs = mOptions.gameArgs;
    cfg.script = mOptions.script;
    cfg.recordInput = mOptions.recordInput;
    mRuntime = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
    game::Boot(*mRuntime);
    WaitUntil([&] { return mRuntime->activeScene() == "MainScene"; }, 5.0);
    Step();
}

void GameHarness::Stop() {
    if (!mRuntime) return;
    mRuntime->prefs().FlushIfDirty();
    mRuntime.reset();
}

void GameHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) mRuntime->Step();
}

void GameHarness::Wait(double seconds) {
    // Rounds to the nearest frame: at a frame time of 0.02, 0.05 s gives 2.5 + 0.5, so 3 frames.
    int frames = static_cast<int>(seconds / mOptions.frameTime + 0.5);
    Step(frames);
}

// The timeout counts game time, and a condition that already holds costs no frame.
bool GameHarness::WaitUntil(const std::function<bool()>& done, double timeout) {
    double end = mRuntime->time() + timeout;
    while (!done()) {
        if (mRuntime->time() >= end || mRuntime->quitRequested()) return false;
        mRuntime->Step();
    }
    return true;
}

// Real time is the limit here, because headless frames can use up game seconds long before a
// background thread is done.
bool GameHarness::WaitForWorker(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || mRuntime->quitRequested()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mRuntime->Step();
    }
    return true;
}

void GameHarness::Press(glm::vec2 at) {
    mPointer = at;
    mRuntime->QueuePointer({engine::PointerEvent::Kind::Press, at});
    Step();
}

void GameHarness::MoveTo(glm::vec2 at) {
    mPointer = at;
    mRuntime->QueuePointer({engine::PointerEvent::Kind::Move, at});
    Step();
}

void GameHarness::Release() {
    mRuntime->QueuePointer({engine::PointerEvent::Kind::Release, mPointer});
    Step();
}

void GameHarness::Tap(glm::vec2 at) {
    Press(at);
    Release();
}

void GameHarness::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
    Press(from);
    // At a frame time of 0.02, 0.05 s is cut to 2 moves, to the halfway point and then exactly to
    // the end; a zero duration still gets one move.
    int frames = std::max(1, static_cast<int>(seconds / mOptions.frameTime));
    for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
    Release();
}

void GameHarness::PressBack() {
    mRuntime->QueueBack(true);
    Step();
    mRuntime->QueueBack(false);
    Step();
}

glm::vec2 GameHarness::Centre() const {
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
}

std::optional<glm::vec2> GameHarness::ScreenPointOf(std::string_view nameOrPath) const {
    engine::GameObject* obj = Find(nameOrPath);
    if (!obj) return std::nullopt;
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    engine::Ui::UpdateLayout();
    return rt->screenRect().center();
}

// True means only that a tap was sent to the object's centre. An inactive or covered object can
// give true as well, so callers check the effect.
bool GameHarness::TapUi(std::string_view nameOrPath) {
    auto at = ScreenPointOf(nameOrPath);
    if (!at) return false;
    Tap(*at);
    return true;
}

engine::GameObject* GameHarness::Find(std::string_view nameOrPath) const { return mRuntime->scene().Find(nameOrPath); }

GameFlow* GameHarness::Flow() const {
    // Remembered: tests ask for it in the predicates they wait on, every frame, and a search walks
    // every object of the scene.
    if (GameFlow* flow = mFlow.Get()) return flow;
    GameFlow* flow = mRuntime->scene().FindObjectOfType<GameFlow>(true);
    mFlow = flow;
    return flow;
}

bool GameHarness::Screenshot(const fs::path& file) { return mRuntime->Capture(file); }
