// Pictures of the game view as the player sees it (interface included), written as PNG files.
// Works while a renderer draws the run; otherwise Capture logs and returns false.
#pragma once

#include <filesystem>

#include "engine/render/Bitmap.h"

namespace engine::Screenshot {

// Writes the game view to `file` (PNG, folders made as needed). False (and a log line) on failure.
bool Capture(const std::filesystem::path& file);
// Writes the game view scaled down to at most `maxWidth` pixels wide (for thumbnails).
bool CaptureScaled(const std::filesystem::path& file, int maxWidth);
// The game view as a picture (bottom row first); empty when nothing is drawn.
Bitmap CaptureBitmap();
// The 3D scene as the game view shows it now, without the interface drawn over it (bottom row
// first, the game view's size, drawn at twice the size and averaged down so its edges are
// smooth); empty when nothing can be drawn.
Bitmap CaptureSceneBitmap();

}  // namespace engine::Screenshot
