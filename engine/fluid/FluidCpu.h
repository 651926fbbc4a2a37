// The CPU backend of the fluid kernels: the same six kernels and colour pass as the GL compute
// programs, over row-major float planes (one per channel, so inner loops run over contiguous
// floats and vectorise) and RGBA8 colour rows, split into row bands across worker threads.
// State is stored as 32-bit floats (the GPU backend stores 16-bit halves), so the two agree to
// within half-precision rounding. Not thread-safe: call from one thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/fluid/FluidBackend.h"

namespace engine {

namespace fluid {
class RowWorkers;
}

class CpuFluidBackend final : public FluidBackend {
public:
    // `threads` counts the calling thread (1: no worker threads). 0 chooses by itself: two threads
    // (where the machine has two cores) while they run a frame faster than one does, else one; it
    // times its frames and tries the other count now and then, so a busy machine, where a second
    // thread waits for a core, gets one thread. The numbers are the same whatever the count.
    explicit CpuFluidBackend(int threads = 0);
    ~CpuFluidBackend() override;

    const char* Name() const override { return "cpu"; }
    int threads() const;
    // The threads taking part in the kernels now (the choice, when the backend chooses).
    int activeThreads() const;

    bool CreateBuffer(FluidBuffer b, int size, FluidFormat format) override;
    void ReleaseBuffer(FluidBuffer b) override;
    bool HasBuffer(FluidBuffer b) const override;
    bool IsZero(FluidBuffer b) override;
    void CopyBuffer(FluidBuffer src, FluidBuffer dst) override;

    void SetFloat(std::string_view name, float v) override;
    void SetVector(std::string_view name, glm::vec4 v) override;
    void SetBuffer(FluidKernel k, std::string_view name, FluidBuffer b) override;
    void Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) override;

    void SetColorFloat(std::string_view name, float v) override;
    void SetColorVector(std::string_view name, glm::vec4 v) override;
    void SetColorBuffer(std::string_view name, FluidBuffer b) override;
    void DrawColors(FluidBuffer src, FluidBuffer dst) override;

    void LoadSurface(FluidSurface& surface, FluidBuffer dst) override;
    void StoreSurface(FluidBuffer src, FluidSurface& surface) override;

    // One channel of a float buffer (row-major, bottom row first), empty when not made; for tests.
    // Waiting sweeps are run first.
    const std::vector<float>& Plane(FluidBuffer b, int channel);
    // The RGBA8 pixels of a colour buffer, empty when not made.
    const std::vector<uint8_t>& Colors(FluidBuffer b);

    // A named value, each kind with its own little table.
    struct Named {
        std::string name;
        glm::vec4 value{0.0f};
    };
    struct Binding {
        std::string name;
        FluidBuffer buffer;
    };

private:
    struct Storage {
        bool made = false;
        int size = 0;
        FluidFormat format = FluidFormat::RGBA8;
        std::array<std::vector<float>, 2> planes;  // float formats: one plane per channel
        std::vector<uint8_t> rgba;                 // RGBA8
    };
    Storage* Bound(FluidKernel k, std::string_view name, bool floats);
    Storage* Find(const std::vector<Binding>& bindings, std::string_view name, bool floats);
    float Float(std::string_view name) const;
    glm::vec4 Vector(std::string_view name) const;
    void Broken(const std::string& what);
    // Runs the waiting Jacobi sweeps (nothing when none wait).
    void RunSweeps();

    // Jacobi sweeps dispatched back and forth between two buffers over the whole plane, waiting
    // to run together: the first reads `from` and writes `to`, the next the other way, and so on.
    struct Sweeps {
        FluidKernel kernel = FluidKernel::Jacobi1;
        Storage* b = nullptr;
        Storage* from = nullptr;
        Storage* to = nullptr;
        int count = 0;
        float alpha = 0.0f, invBeta = 0.0f;
        Storage* last() const { return count % 2 ? to : from; }  // holds the newest sweep when run
        Storage* other() const { return count % 2 ? from : to; }
    };

    std::array<Storage, kFluidBufferCount> mBuffers;
    std::vector<Named> mParams;
    std::array<std::vector<Binding>, kFluidKernelCount> mBindings;
    std::vector<Named> mColorParams;
    std::vector<Binding> mColorBindings;
    Sweeps mSweeps;
    std::array<std::vector<float>, 2> mScratch;  // planes the sweeps write before they change hands
    std::unique_ptr<fluid::RowWorkers> mWorkers;
    // Choosing the thread count: frames are timed from the advection to the colour pass.
    void FrameStarted();
    void FrameFinished();
    bool mChoosing = false;
    bool mTrying = false;  // timing the count not chosen
    bool mTried = false;
    int64_t mFrameStart = -1;  // steady clock, microseconds
    int mFrames = 0;           // frames timed since the last switch
    double mFrameCost[2] = {0.0, 0.0};  // recent frame time with one and with two threads (0: unknown)
    int mBrokenLines = 0;
};

}  // namespace engine
