// The gesture hints: when the player has not touched the screen for a moment, a cartoon hand
// shows the gesture the step waits for, on the very spot it is made (a drag over the powder, a
// scrub over the old polish, a press held on the file, a swipe down the nail, a tap on the
// water, a swirl through it), over and over until she touches; a touch sends it away at once and
// the idle wait starts again when she lets go.
//
// A step declares its gesture with a GestureHint on one of its own objects: the hint is armed while
// that object is active and its `waiting` says the step waits for the gesture. One HintHandView
// (on its own canvas, above the steps' panels) shows the hint armed last. Nothing here takes or
// changes input: the view only reads whether the pointer is down, every picture lets touches
// through, and no random numbers are drawn, so play and replays are the same with or without it.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class GestureHint : public engine::Component {
public:
    // What the hand does; its points are in game-view pixels from the lower left.
    enum class Kind {
        Tap,    // a tap on points[0]
        Hold,   // a press held on points[0]
        Drag,   // a press on points[0], moved to points[1], let go
        Scrub,  // pressed and rubbed to and fro between points[0] and points[1]
        Swirl,  // pressed on the circle around points[0] through points[1] and taken round it
    };
    // Seconds without a touch before the hand comes.
    static constexpr float kIdleSeconds = 1.5f;

    Kind kind = Kind::Tap;
    // True while the step waits for this gesture (empty: whenever the object is active).
    std::function<bool()> waiting;
    // The gesture's points now (asked every frame the hand shows, so they follow the camera).
    std::function<std::vector<glm::vec2>()> points;
    // Subscriptions the predicates rely on, kept as long as the hint lives.
    engine::Subscriptions keepAlive;

    // True when this hint's object is active and its step waits for the gesture.
    bool armed() const;
    // The hint the hand shows now: the armed one enabled last (nullptr when none is armed).
    static GestureHint* Current();

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t mOrder = 0;
};

class HintHandView : public engine::Component {
public:
    engine::RectTransform* hand = nullptr;  // the hand picture, its pivot on the fingertip
    engine::RectTransform* ring = nullptr;  // the touch ring under the fingertip
    engine::Image* handImage = nullptr;
    engine::Image* ringImage = nullptr;
    // True while something else has the player's eye (the request card): the hand waits.
    std::function<bool()> quiet;

    // True while the hand is on screen.
    bool shown() const { return mShown; }
    // The hint being shown (nullptr when none).
    const GestureHint* showing() const { return mShown ? mHint : nullptr; }
    // Where the fingertip is now, in game-view pixels from the lower left.
    glm::vec2 fingertip() const { return mTip; }
    // Seconds since the last touch (or since the current hint was armed).
    float idle() const { return mIdle; }

    void Update() override;

private:
    void Hide();
    void Pose(const GestureHint& hint, float t);

    const GestureHint* mHint = nullptr;
    bool mShown = false;
    float mIdle = 0.0f;
    float mLoop = 0.0f;
    glm::vec2 mTip{0.0f};
};

// Builds the hint canvas with its hand (once, with the play side).
HintHandView& BuildHintHand();

namespace GestureHints {
// Where a world point is on the screen (main camera), in game-view pixels from the lower left.
glm::vec2 ScreenPoint(glm::vec3 world);
// Where an interface element's centre is on the screen.
glm::vec2 ScreenPoint(const engine::GameObject& ui);
// The screen rectangle of what an object draws (its meshes and those below it), in game-view
// pixels; zero size when nothing active draws there.
engine::UiRect ScreenBox(const engine::GameObject& obj);
}  // namespace GestureHints
