// The game's command line: turns arguments into a run configuration, or says what is wrong.
// Options are listed in Usage(); unknown options are an error (the app exits with status 2).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

struct CommandLine {
    RunConfig config;
    bool help = false;
    std::string error;  // empty when the arguments are good
};

// Parses `args` (without the program name). Relative times and the script file are resolved here.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The usage text printed for --help and after an error.
std::string Usage();
// Reads a touch script: one event a line, "<seconds> press|move|release <x> <y>" or "<seconds> back",
// x and y as fractions (0 to 1) of the game view from its top left. Empty error when good.
std::vector<ScriptedEvent> ParseScript(const std::string& text, int viewWidth, int viewHeight, std::string& error);

}  // namespace engine
