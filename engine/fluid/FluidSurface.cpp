/*
 * Keeps one square picture in a CPU texture and a render texture made on first request, with
 * mNewest telling which copy holds the latest write. Pixel writes land on the CPU side;
 * GpuTexture() uploads them before handing out its target, and MarkGpuWritten() makes the next
 * Pixels() read the result back.
 */
#include "engine/fluid/FluidSurface.h"

#include <algorithm>

#include "engine/render/Graphics.h"

namespace engine {

FluidSurface::FluidSurface(int size)
    : mSize(std::clamp(size, 1, 4096)), mCpu(mSize, mSize, {.filter = FilterMode::Bilinear, .wrap = WrapMode::Clamp}) {}

FluidSurface::~FluidSurface() = default;

const std::vector<uint8_t>& FluidSurface::Pixels() {
    if (mNewest == Side::Gpu && mGpu) {
        Bitmap back = mGpu->ReadPixels();
        if (back.width == mSize && back.height == mSize) mCpu.SetPixels(back.rgba.data());
        // The CPU copy now matches the GPU one; the texture shown stays the GPU one.
        mNewest = Side::Both;
    }
    return mCpu.GetPixels();
}

glm::u8vec4 FluidSurface::Pixel(int x, int y) {
    Pixels();
    return mCpu.GetPixel(x, y);
}

void FluidSurface::SetPixels(const uint8_t* rgba) {
    mCpu.SetPixels(rgba);
    mNewest = Side::Cpu;
    ++mVersion;
}

void FluidSurface::Fill(glm::u8vec4 color) {
    std::vector<uint8_t> px(static_cast<size_t>(mSize) * mSize * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    SetPixels(px.data());
}

void FluidSurface::Resize(int size) {
    size = std::clamp(size, 1, 4096);
    // A size that clamps to the present one, such as 5000 on a 4096 surface, keeps the picture and
    // the version.
    if (size == mSize) return;
    mSize = size;
    mCpu.Resize(size, size);
    mGpu.reset();
    mNewest = Side::Cpu;
    ++mVersion;
}

RenderTexture* FluidSurface::GpuTexture() {
    if (!mGpu) mGpu = RenderTexture::Create({.width = mSize, .height = mSize, .format = RenderTextureFormat::RGBA8});
    if (!mGpu->Create()) return nullptr;
    // Once uploaded, the state is Both, so further calls skip the blit until the CPU side is
    // written again. A failed blit leaves it at Cpu, and the next call retries.
    if (mNewest == Side::Cpu) {
        mCpu.Apply();
        if (!Graphics::Blit(&mCpu, mGpu.get())) return nullptr;
        mNewest = Side::Both;
    }
    return mGpu.get();
}

void FluidSurface::MarkGpuWritten() {
    mNewest = Side::Gpu;
    ++mVersion;
}

unsigned FluidSurface::glId() {
    if (mNewest != Side::Cpu && mGpu) {
        if (unsigned id = mGpu->glId()) return id;
    }
    return mCpu.glId();
}

}  // namespace engine
