// The water surface: the square RGBA8 picture of the dish that pouring draws, the fluid moves and
// dipping bakes onto the nail. It is a texture a material can show, and it keeps its newest copy
// where it was last written: on the CPU (pouring, the CPU fluid backend) or in a GPU render
// texture (the GPU fluid backend), reading back or uploading only when the other side asks.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class FluidSurface final : public Texture {
public:
    // A surface of `size` x `size` pixels, transparent black.
    explicit FluidSurface(int size = 256);
    ~FluidSurface() override;

    int size() const { return mSize; }
    int width() const override { return mSize; }
    int height() const override { return mSize; }

    // The pixels, RGBA8, bottom row first (read back from the GPU first when it wrote last).
    const std::vector<uint8_t>& Pixels();
    // One pixel, column x, row y from the bottom.
    glm::u8vec4 Pixel(int x, int y);
    // Replaces every pixel (size * size RGBA8, bottom row first).
    void SetPixels(const uint8_t* rgba);
    // Fills the whole surface with one colour.
    void Fill(glm::u8vec4 color);
    // Changes the size; the picture becomes transparent black.
    void Resize(int size);
    // Counts every change of the picture (for views that redraw on change).
    uint64_t version() const { return mVersion; }

    // For the GPU backend: the render texture holding the current picture (uploaded when the
    // CPU copy is newer); nullptr without GL. Call MarkGpuWritten() after drawing into it.
    RenderTexture* GpuTexture();
    void MarkGpuWritten();
    // True when the GPU copy is the newest.
    bool gpuNewest() const { return mNewest == Side::Gpu; }

    // The GL texture showing the newest picture (0 without GL).
    unsigned glId() override;

private:
    enum class Side { Cpu, Gpu, Both };
    int mSize;
    Texture2D mCpu;
    std::shared_ptr<RenderTexture> mGpu;
    Side mNewest = Side::Cpu;
    uint64_t mVersion = 0;
};

}  // namespace engine
