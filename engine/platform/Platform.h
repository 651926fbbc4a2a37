// Front door of the platform layer: makes the SDL desktop backend (a portrait window with a GL
// context, mouse and touch as one pointer, Escape as the back key) or the headless backend
// (no window, fixed frame time; an off-screen GL context when frames are to be drawn).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"

namespace engine {

// The backend the configuration asks for. Returns nullptr when a window was asked for and none
// can be opened (no display, no GL): one line saying why goes to `why`, or to stderr without it.
// A headless backend with config.handleSignals ends the run at SIGINT or SIGTERM.
std::unique_ptr<Platform> CreatePlatform(const RunConfig& config, std::string* why = nullptr);

// The user's data folder: $XDG_DATA_HOME/nailsalon, else ~/.local/share/nailsalon.
std::filesystem::path DefaultDataDir();

}  // namespace engine
