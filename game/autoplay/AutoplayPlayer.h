// What a step's autoplay player is made of: the gestures it asks for, what it may look at while
// it decides, and where it finds things on screen. Each player includes only this; the driver
// and the list of players (Autoplay.h) stand above them.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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
