// The game's one touch input object. Each frame it reads the primary pointer and raises three
// class-wide drag events that any object may listen to, and calls three per-instance callbacks
// that fire only while the current step has opened the readiness gate IS_READY_TO_MOVE. A
// pointer over the 2D interface is ignored for the frame. One instance, kept across scene loads
// (a second one logs a warning and removes itself). Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class InputManager : public engine::Component {
public:
    // The pointer went down: its screen position in pixels.
    static engine::Event<glm::vec2>& MouseDragStarted();
    // Every held frame after the press: the movement since the last recorded position, divided by
    // the screen height, pointing against the finger (finger right gives a negative x).
    static engine::Event<glm::vec2>& MouseDragged();
    // The pointer was released: its screen position in pixels.
    static engine::Event<glm::vec2>& MouseDragEnded();

    // The single instance, or nullptr.
    static InputManager* inst;

    // The readiness gate: while false the callbacks below are not called (the events still are).
    bool IS_READY_TO_MOVE = false;

    engine::Event<glm::vec2> OnClickCallback;     // press, with the start position
    engine::Event<glm::vec2> OnClickEndCallback;  // release, with the end position
    engine::Event<glm::vec2> OnDragCallback;      // every held frame, with the current position

    glm::vec2 lastMousePos() const { return _lastMousePos; }
    glm::vec2 startMousePos() const { return _startMousePos; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    glm::vec2 _lastMousePos{0.0f};
    glm::vec2 _startMousePos{0.0f};
    bool mIsDuplicate = false;
};
