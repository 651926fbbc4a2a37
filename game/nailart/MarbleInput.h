// The one place the marble steps read the finger: the primary pointer pressed this frame, held,
// and where it is (game-view pixels, origin bottom left). It reads the engine's pointer input
// directly; when the game's InputManager lands this is the seam to switch.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Input.h"

namespace MarbleInput {
inline bool PressedThisFrame() { return engine::Input::GetMouseButtonDown(0); }
inline bool Held() { return engine::Input::GetMouseButton(0); }
inline glm::vec2 Position() { return engine::Input::mousePosition(); }
inline float ScreenHeight() { return static_cast<float>(engine::Screen::Height()); }
}  // namespace MarbleInput
