// Front door of the platform layer: makes the SDL desktop backend (a portrait window with a GL
// context, mouse and touch as one pointer, Escape as the back key) or the headless backend
// (no window, fixed frame time; an off-screen GL context when frames are to be drawn).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"

namespace engine {

// The backend the configuration asks for. Returns nullptr (after logging why) when a window
// was asked for and none can be opened.
std::unique_ptr<Platform> CreatePlatform(const RunConfig& config);

// The user's data folder: $XDG_DATA_HOME/nailsalon, else ~/.local/share/nailsalon.
std::filesystem::path DefaultDataDir();

}  // namespace engine
