/*
 * Reads and writes single pixels of an RGBA image and moves whole images to and from PNG files.
 * Rows are kept bottom first in memory while a PNG starts at the top, so both saving and loading
 * go through Flipped. File failures are logged and returned as false or an empty bitmap.
 */
#include "engine/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

glm::u8vec4 Bitmap::Pixel(int x, int y) const {
    if (empty()) return glm::u8vec4(0);
    // Coordinates outside the image read the nearest edge pixel: with width 10, x = 12 reads
    // column 9.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::SetPixel(int x, int y, glm::u8vec4 c) {
    // Unlike reads, writes outside the image are dropped, as are writes to a buffer shorter than
    // its dimensions need.
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < static_cast<size_t>(width) * height * 4) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Bitmap Bitmap::Flipped() const {
    Bitmap out;
    out.width = width;
    out.height = height;
    out.rgba.resize(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // Row y lands in row height - 1 - y, so flipping twice restores the image.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(height - 1 - y) * row], &rgba[static_cast<size_t>(y) * row], row);
    return out;
}

bool SavePng(const Bitmap& image, const std::filesystem::path& file) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Write("Bitmap: nothing to write to " + file.string());
        return false;
    }
    std::error_code ec;
    // An error here is not checked; a folder that is still missing makes the PNG write below fail.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Bitmap top = image.Flipped();
    // Write to a temporary name first so a failed write never leaves half a file under the real name.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int ok = stbi_write_png(tmp.string().c_str(), top.width, top.height, 4, top.rgba.data(), top.width * 4);
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        Log::Write("Bitmap: cannot write " + file.string());
        return false;
    }
    // The temporary file sits in the target's own folder, so the rename stays on one file system.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        Log::Write("Bitmap: cannot write " + file.string() + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

Bitmap LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; n only receives the file's
    // own channel count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Write("Bitmap: cannot read " + file.string() + " (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
        return {};
    }
    Bitmap top;
    top.width = w;
    top.height = h;
    top.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return top.Flipped();
}

}  // namespace engine
