// The game playing itself, like a careful player: one small player per step decides where to
// touch from what its step shows (screen positions of the nail, a tin, a button) and the driver
// feeds those touches into the same pointer queue as the platform and touch scripts. No player
// calls into a step's logic, so whatever autoplay finishes a player can finish. For demos,
// screenshots and tests (--autoplay, --levels N). Choices come from the run's seed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Scene;
}

// One touch of a gesture, played one step a frame.
struct GestureStep {
    enum class Kind { Press, Move, Release, Wait, Back };
    Kind kind = Kind::Wait;
    glm::vec2 position{0.0f};  // game-view pixels from the bottom left
    int frames = 1;            // Wait: how many frames
};

// A sequence of touches a player wants made.
struct Gesture {
    std::vector<GestureStep> steps;

    // Press, a frame, release.
    static Gesture Tap(glm::vec2 at);
    // Press at the first point, move through the others over `frames` frames in all, release.
    static Gesture Drag(const std::vector<glm::vec2>& path, int frames, bool release = true);
    // The phone's back key.
    static Gesture Back();
    // Nothing for a while.
    static Gesture Wait(int frames);
    Gesture& Then(const Gesture& next);
};

// What a player may look at.
struct AutoplayContext {
    engine::Scene& scene;
    std::mt19937& random;
    double time = 0.0;  // game seconds since start

    // True with probability `p`.
    bool Chance(double p);
    // A whole number in [lo, hi].
    int Range(int lo, int hi);
    // Adds a remark to the line printed at the end of the level (what a player had to do instead).
    void Note(std::string text) {
        if (notes) notes->push_back(std::move(text));
    }
    std::vector<std::string>* notes = nullptr;
};

// A player of one step or screen.
class AutoplayPlayer {
public:
    virtual ~AutoplayPlayer() = default;
    virtual std::string_view name() const = 0;
    // The gesture to make now, or nothing when this player has nothing to do this frame.
    virtual std::optional<Gesture> Next(AutoplayContext& context) = 0;
};

// Where a player finds things on screen.
class GameFlow;

namespace AutoplayView {
// The game's flow (the object "GameFlow", active or not), remembered between frames: the players
// ask for it every frame, and a search by name walks the whole scene.
GameFlow* Flow(engine::Scene& scene);
// The object by name or path, when it is active in the scene.
engine::GameObject* Visible(engine::Scene& scene, std::string_view nameOrPath);
// The screen centre (pixels from the bottom left) of an active interface element; nothing when
// the element is not shown.
std::optional<glm::vec2> UiPoint(engine::Scene& scene, std::string_view nameOrPath);
// The screen point (pixels from the bottom left) where the main camera sees a world point;
// nothing when it is behind the camera or off the view.
std::optional<glm::vec2> WorldPoint(glm::vec3 world);
}  // namespace AutoplayView

// Runs the players: each frame, carries on the current gesture or asks the players in turn for
// the next one. Prints one line per finished level and ends the run after `levels` levels.
class AutoplayDriver : public engine::Component {
public:
    int levelsToPlay = 0;  // 0: no limit
    uint64_t seed = 1;

    // Adds a player; earlier players are asked first.
    void AddPlayer(std::unique_ptr<AutoplayPlayer> player);

    // Raised with the summary line of each finished level (also printed).
    engine::Event<const std::string&> LevelFinished;
    int levelsFinished() const { return mLevelsFinished; }
    // The closing line printed when the run ends: levels, game seconds, wall seconds and their ratio.
    std::string SummaryLine() const;
    // The player whose gesture runs now ("" when idle), for logs and tests.
    std::string_view activePlayer() const { return mActive; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PrintSummary();

    void WatchLevel();
    void PlayStep();

    std::vector<std::unique_ptr<AutoplayPlayer>> mPlayers;
    std::mt19937 mRandom;
    std::vector<std::string> mNotes;  // remarks of the level under way, for its line
    std::optional<Gesture> mGesture;
    size_t mStep = 0;
    int mWaitLeft = 0;
    std::string mActive;
    int mCooldown = 0;

    // Level bookkeeping.
    bool mInLevel = false;
    double mLevelStart = 0.0;
    int32_t mLevelNumber = 0;
    int32_t mOverallLevel = 0;
    int32_t mCoinsAtStart = 0;
    int32_t mStars = 0;
    int32_t mPhases = 0;
    int mLevelsFinished = 0;
    double mGameSecondsInLevels = 0.0;
    double mWallStart = 0.0;
    bool mSummaryPrinted = false;
    engine::Subscriptions mSubscriptions;
    engine::Subscription mQuitting;
};

// How autoplay is set up from the game's options: "autoplay", "levels=N", and for tests and demos
// "autoplay-vip=P" (the chance, 0 to 1, of taking a VIP guest's video offer) and
// "autoplay-design=NAME" (the decoration design to choose whenever it is open). "monkey" sends
// random touches instead; with "autoplay" too, the monkey plays for "monkey-seconds=S" (default
// 30) and then autoplay takes over.
struct AutoplaySettings {
    bool enabled = false;
    bool monkey = false;
    double monkeySeconds = 30.0;
    int levels = 0;       // 0: no limit
    double vipTakeChance = 0.75;
    std::string design;  // "autoplay-design=stencil|charms|painting|marble": always that design
    bool hubTour = false;  // "autoplay-hub-tour": first visit every hub screen once (HubTour.h)
    uint64_t seed = 1;

    static AutoplaySettings FromArgs(const std::vector<std::string>& gameArgs, uint64_t seed);
};

// Makes the autoplay object with every step's player (and the monkey, when asked; with both,
// the driver waits until the monkey's time is over).
AutoplayDriver& CreateAutoplay(const AutoplaySettings& settings);
