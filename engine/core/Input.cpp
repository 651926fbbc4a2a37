/*
 * Folds pointer and back-key events into one global state that the Input getters read. A frame
 * starts with BeginFrame, which clears the last frame's edges and movement, and then applies its
 * events in order; held flags and the position carry over.
 */
#include "engine/core/Input.h"

namespace engine {

void InputState::BeginFrame() {
    pointerPressedThisFrame = false;
    pointerReleasedThisFrame = false;
    pointerDelta = glm::vec2(0.0f);
    backReleasedThisFrame = false;
    backPressedThisFrame = false;
}

void InputState::Apply(const PointerEvent& e) {
    // Moves within a frame add up: from x 10, moves to 12 and 15 give 5. A press zeroes the sum,
    // so the jump from the last touch is no drag.
    pointerDelta += e.position - pointerPosition;
    if (e.kind == PointerEvent::Kind::Press) pointerDelta = glm::vec2(0.0f);
    pointerPosition = e.position;
    switch (e.kind) {
        case PointerEvent::Kind::Press:
            if (!pointerHeld) pointerPressedThisFrame = true;
            pointerHeld = true;
            break;
        case PointerEvent::Kind::Release:
            if (pointerHeld) pointerReleasedThisFrame = true;
            pointerHeld = false;
            break;
        case PointerEvent::Kind::Move: break;
    }
}

void InputState::ApplyBack(bool down) {
    if (down && !backHeld) backPressedThisFrame = true;
    if (!down && backHeld) backReleasedThisFrame = true;
    backHeld = down;
}

namespace Input {
namespace {
InputState gState;
}
InputState& State() { return gState; }
bool GetPointerDown() { return gState.pointerPressedThisFrame; }
// A tap pressed and released within one frame has already cleared pointerHeld, yet still reads as
// down.
bool GetPointer() { return gState.pointerHeld || gState.pointerPressedThisFrame; }
bool GetPointerUp() { return gState.pointerReleasedThisFrame; }
glm::vec2 PointerPosition() { return gState.pointerPosition; }
glm::vec2 PointerDelta() { return gState.pointerDelta; }
bool GetKeyDown(Key k) { return k == Key::Back && gState.backPressedThisFrame; }
bool GetKeyUp(Key k) { return k == Key::Back && gState.backReleasedThisFrame; }
bool GetKey(Key k) { return k == Key::Back && gState.backHeld; }
}  // namespace Input

namespace Screen {
namespace {
int gW = 540, gH = 960;
}
int Width() { return gW; }
int Height() { return gH; }
void SetSize(int w, int h) { gW = w; gH = h; }
}  // namespace Screen

}  // namespace engine
