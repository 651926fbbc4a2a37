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
#include "game/autoplay/AutoplayPlayer.h"

namespace engine {
class GameObject;
class Scene;
}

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
