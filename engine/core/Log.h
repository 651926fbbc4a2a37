// Engine log: one line per call, off unless switched on (a release build prints nothing).
// Tests can capture the lines; the game's own DebugLogger formats its lines on top of this.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

// Turns printing to stderr on or off (off by default).
void SetEnabled(bool enabled);
// True when lines are printed.
bool Enabled();
// Writes one line (when enabled) and hands it to the capture, if any.
void Write(std::string_view line);
// Writes one line even when printing is off: for failures the user must see (bad options, unwritable data folder).
void Error(std::string_view line);
// Starts keeping every line written (printed or not) in memory, for tests.
void StartCapture();
// Stops keeping lines and forgets them.
void StopCapture();
// Lines kept since StartCapture.
const std::vector<std::string>& Captured();
// True when a kept line contains the text.
bool CapturedContains(std::string_view text);

}  // namespace engine::Log
