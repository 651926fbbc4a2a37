// One primary pointer (mouse and touch merged) and the keys the game reads, as seen this frame.
// Positions are pixels of the game view with the origin at the bottom left, as the game's touch
// code expects. The platform (or a test script) feeds PointerEvents; the runtime applies them
// at the start of each frame.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class Key { Back, Space, Enter };

struct PointerEvent {
    enum class Kind { Press, Move, Release };
    Kind kind = Kind::Press;
    glm::vec2 position{0.0f};  // game-view pixels, origin bottom left
};

// The state the frame's code reads.
struct InputState {
    bool pointerHeld = false;
    bool pointerPressedThisFrame = false;
    bool pointerReleasedThisFrame = false;
    glm::vec2 pointerPosition{0.0f};
    glm::vec2 pointerDelta{0.0f};
    bool backReleasedThisFrame = false;
    bool backPressedThisFrame = false;
    bool backHeld = false;

    // Starts a frame: clears the edges, keeps what is held.
    void BeginFrame();
    void Apply(const PointerEvent& e);
    void ApplyBack(bool down);
};

namespace Input {
// The pointer went down this frame.
bool GetPointerDown();
// The pointer is down.
bool GetPointer();
// The pointer went up this frame.
bool GetPointerUp();
// Where the pointer is (or was last), in game-view pixels from the bottom left.
glm::vec2 PointerPosition();
// The pointer's movement since the previous frame.
glm::vec2 PointerDelta();
// The key was pressed / released this frame, or is held.
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);
bool GetKey(Key k);

// Names the game's touch code uses (button 0 is the one pointer).
inline bool GetMouseButtonDown(int = 0) { return GetPointerDown(); }
inline bool GetMouseButton(int = 0) { return GetPointer(); }
inline bool GetMouseButtonUp(int = 0) { return GetPointerUp(); }
inline glm::vec2 mousePosition() { return PointerPosition(); }

// The state of the running frame (set by the runtime).
InputState& State();
}  // namespace Input

namespace Screen {
// Size of the game view in pixels (portrait, 9:16 to 9:21; see FitPortrait).
int Width();
int Height();
void SetSize(int w, int h);
}  // namespace Screen

}  // namespace engine
