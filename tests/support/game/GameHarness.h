// Plays the whole game in-process on the headless backend, for scenario tests: prepare the
// stored data, start, step frames, touch, and look at what a player would see and keep.
//
//   GameHarness game({.storedProgress = R"({"currentLevel":4})"});
//   game.Start();
//   game.Wait(1.0);
//   game.Tap(game.ScreenPointOf("btn_play"));
//   EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Play);
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"

class GameFlow;

struct HarnessOptions {
    std::optional<std::string> storedProgress;       // the "progress" record to find at start
    std::map<std::string, int> storedInts;            // other integer keys to find at start
    bool render = false;                              // make a GL context (needed for screenshots)
    bool drawEveryFrame = false;                      // with render: draw every frame, as a window does;
                                                      // otherwise only the frames a test captures, as
                                                      // the app's headless runs do (all else runs alike)
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    std::vector<std::string> gameArgs;                // e.g. "ads=video"
    std::filesystem::path dataDir;                    // empty: a fresh temporary folder
    std::vector<engine::ScriptedEvent> script;        // touches to play (see engine::ParseScript)
    std::filesystem::path recordInput;                // write the session's touches here
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Boots the game and runs until the main scene has made its first frame.
    void Start();
    // Runs frames.
    void Step(int frames = 1);
    // Runs `seconds` of game time.
    void Wait(double seconds);
    // Runs frames until `done` is true or `timeout` seconds pass; true when it came true.
    bool WaitUntil(const std::function<bool()>& done, double timeout = 10.0);
    // Runs frames until `done` is true when it waits on one of the game's worker threads (a
    // snapshot's picture being written): between frames it gives the worker real time, so the
    // outcome does not hang on how busy the machine is; false after `wallSeconds` of real time.
    bool WaitForWorker(const std::function<bool()>& done, double wallSeconds = 120.0);

    // The finger, in game-view pixels from the bottom left.
    void Press(glm::vec2 at);
    void MoveTo(glm::vec2 at);
    void Release();
    // Press, a frame, release, a frame.
    void Tap(glm::vec2 at);
    // Press at `from`, move to `to` over `seconds`, release.
    void Drag(glm::vec2 from, glm::vec2 to, double seconds = 0.5);
    // The phone's back key: pressed and released.
    void PressBack();
    // The centre of the view.
    glm::vec2 Centre() const;
    // The centre of an active interface element (object name or "a/b" path) in game-view pixels,
    // from the current layout; nothing when there is no such element.
    std::optional<glm::vec2> ScreenPointOf(std::string_view nameOrPath) const;
    // Taps the centre of the named interface element; false (and no tap) when it is not there.
    bool TapUi(std::string_view nameOrPath);

    // Looking at the game.
    engine::Runtime& runtime() { return *mRuntime; }
    engine::Scene& scene() { return mRuntime->scene(); }
    engine::GameObject* Find(std::string_view nameOrPath) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        return mRuntime->scene().FindObjectOfType<T>(includeInactive);
    }
    GameFlow* Flow() const;
    // The data folder of this run (the preference file and analytics live there).
    const std::filesystem::path& dataDir() const { return mDataDir; }
    // Writes a PNG of the last drawn frame (needs render = true).
    bool Screenshot(const std::filesystem::path& file);
    // Ends the run as the app does at exit (flushes the preference file).
    void Stop();

private:
    HarnessOptions mOptions;
    std::filesystem::path mDataDir;
    bool mOwnsDataDir = false;
    glm::vec2 mPointer{0.0f};
    std::unique_ptr<engine::Runtime> mRuntime;
    mutable engine::Handle<GameFlow> mFlow;
};
