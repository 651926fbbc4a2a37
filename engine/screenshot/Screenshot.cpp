/*
 * Turns what the run draws into a bitmap or a PNG file. The file writers share one capture that
 * reads the game view back, interface included, while the scene capture has the renderer draw the
 * cameras again at double size and averages that down. An empty bitmap stands for failure, which
 * the file writers turn into a log line and false.
 */
#include "engine/screenshot/Screenshot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/GameView.h"
#include "engine/render/Renderer.h"

namespace engine::Screenshot {

namespace {
// Box-filtered downscale (each output pixel averages the source pixels it covers).
Bitmap Downscale(const Bitmap& src, int maxWidth) {
    // Never enlarges; a zero or negative limit means no limit, so the picture comes back at full
    // size.
    if (src.width <= maxWidth || maxWidth <= 0) return src;
    Bitmap out;
    out.width = maxWidth;
    // Multiplies in 64 bits to avoid overflow and rounds down: 540 x 960 at 200 wide gives 355
    // rows.
    out.height = std::max(1, static_cast<int>(static_cast<long long>(src.height) * maxWidth / src.width));
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Covers rows y0 up to but excluding y1: 5 rows into 2 gives 0 to 1 and 2 to 4. The max
        // keeps at least one row, so n is never zero.
        int y0 = y * src.height / out.height, y1 = std::max(y0 + 1, (y + 1) * src.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            int x0 = x * src.width / out.width, x1 = std::max(x0 + 1, (x + 1) * src.width / out.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}
}  // namespace

Bitmap CaptureBitmap() {
    // A headless run that draws only the frames it captures has not drawn this one yet.
    if (Runtime* rt = Runtime::Current(); rt && rt->config().drawOnlyCaptures) rt->DrawFrame();
    GameView* gv = GameView::Current();
    if (!gv) {
        Log::Write("Screenshot: nothing is drawn in this run");
        return {};
    }
    Bitmap img = gv->ReadPixels();
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // what the player sees is opaque
    return img;
}

Bitmap CaptureSceneBitmap() {
    Renderer* renderer = Renderer::Current();
    if (!renderer || !GameView::Current()) {
        Log::Write("Screenshot: nothing is drawn in this run");
        return {};
    }
    constexpr int kSupersample = 2;
    Bitmap big = renderer->RenderSceneBitmap(kSupersample);
    if (big.empty()) return big;
    // Halving the width brings back the game view's size, each pixel averaging a 2 x 2 block.
    Bitmap img = Downscale(big, big.width / kSupersample);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Capture(const std::filesystem::path& file) {
    Bitmap img = CaptureBitmap();
    if (img.empty()) {
        Log::Write("Screenshot: " + file.string() + " not written: no picture");
        return false;
    }
    return SavePng(img, file);
}

bool CaptureScaled(const std::filesystem::path& file, int maxWidth) {
    Bitmap img = CaptureBitmap();
    if (img.empty()) {
        Log::Write("Screenshot: " + file.string() + " not written: no picture");
        return false;
    }
    return SavePng(Downscale(img, maxWidth), file);
}

}  // namespace engine::Screenshot
