// A CPU picture in RGBA8, rows stored bottom row first (as GL reads them and as texture
// coordinates run: v = 0 is the bottom). PNG files are top row first; SavePng/LoadPng flip.
// Not a GPU texture: see Texture2D for that.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, bottom row first

    // True when there are no pixels.
    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // The pixel at column x, row y counted from the bottom (clamped to the picture).
    glm::u8vec4 Pixel(int x, int y) const;
    // Sets the pixel at column x, row y from the bottom (ignored outside the picture).
    void SetPixel(int x, int y, glm::u8vec4 c);
    // The same picture upside down (top row first, as PNG files hold it).
    Bitmap Flipped() const;
};

// Writes the picture as a PNG (top row first, as a viewer shows it); creates missing folders.
// Returns false (and logs) on failure.
bool SavePng(const Bitmap& image, const std::filesystem::path& file);
// Reads a PNG into a Bitmap (bottom row first); an empty Bitmap (and a log line) on failure.
Bitmap LoadPng(const std::filesystem::path& file);

}  // namespace engine
