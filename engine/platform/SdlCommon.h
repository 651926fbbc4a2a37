// Shared by the two SDL backends: GL context creation and the user's languages. Internal.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace engine::sdl {

// Makes a GL core context for `window`, 4.3 when possible, else 3.3. Sets `version` (43, 33) or 0.
SDL_GLContext CreateContext(SDL_Window* window, int& version);
// The user's preferred languages from SDL ("ja", "zh-Hans", "en-GB").
std::vector<std::string> PreferredLanguages();

}  // namespace engine::sdl
