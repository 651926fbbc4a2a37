#include "engine/fluid/FluidWorkers.h"

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FLUID_PAUSE() _mm_pause()
#else
#define FLUID_PAUSE() std::this_thread::yield()
#endif

namespace engine::fluid {

namespace {
// How long a worker spins for the next job before it sleeps: longer than the gap between two
// dispatches of one frame, much shorter than the gap between frames.
constexpr auto kSpin = std::chrono::microseconds(300);
}  // namespace

RowWorkers::RowWorkers(int threads) {
    threads = std::clamp(threads, 1, 64);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 1;  // a page built without threads cannot start any: the caller's thread does all rows
#endif
    for (int i = 1; i < threads; ++i) mThreads.emplace_back([this, i] { WorkerLoop(i); });
    mActive = threads;
}

void RowWorkers::SetActive(int threads) { mActive = std::clamp(threads, 1, this->threads()); }

RowWorkers::~RowWorkers() {
    mQuit.store(true);
    mGeneration.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWake.notify_all();
    }
    for (auto& t : mThreads) t.join();
}

void RowWorkers::RunBand(int index) {
    int n = mActive;
    if (index >= n) return;
    int begin = static_cast<int>(static_cast<int64_t>(mRows) * index / n);
    int end = static_cast<int>(static_cast<int64_t>(mRows) * (index + 1) / n);
    if (begin < end) (*mJob)(begin, end);
}

void RowWorkers::ForRows(int rows, const std::function<void(int, int)>& fn) {
    if (rows <= 0) return;
    if (mActive <= 1) {
        fn(0, rows);
        return;
    }
    mJob = &fn;
    mRows = rows;
    mRemaining.store(static_cast<int>(mThreads.size()));
    mGeneration.fetch_add(1);
    if (mSleepers.load() > 0) {
        std::lock_guard<std::mutex> lock(mMutex);
        mWake.notify_all();
    }
    RunBand(0);
    // Spin briefly for the other bands, then give the core away: on a busy machine a worker may be
    // waiting for exactly this core, and spinning on would only keep it from running.
    for (int spins = 0; mRemaining.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins < 2048) FLUID_PAUSE();
        else std::this_thread::yield();
    }
    mJob = nullptr;
}

void RowWorkers::WorkerLoop(int index) {
    uint64_t seen = 0;
    for (;;) {
        // Wait for a new generation: spin a little, then sleep.
        auto start = std::chrono::steady_clock::now();
        int spins = 0;
        while (mGeneration.load(std::memory_order_acquire) == seen) {
            if (spins < 2048) FLUID_PAUSE();
            else std::this_thread::yield();
            if (++spins % 64 == 0 && std::chrono::steady_clock::now() - start > kSpin) {
                std::unique_lock<std::mutex> lock(mMutex);
                mSleepers.fetch_add(1);
                mWake.wait(lock, [&] { return mGeneration.load() != seen; });
                mSleepers.fetch_sub(1);
            }
        }
        seen = mGeneration.load(std::memory_order_acquire);
        if (mQuit.load()) return;
        RunBand(index);
        mRemaining.fetch_sub(1, std::memory_order_acq_rel);
    }
}

}  // namespace engine::fluid
