// Worker threads for the CPU fluid backend: runs one function over row bands of a grid, the
// calling thread taking the first band, and returns when every band is done. Workers spin
// briefly between the many short jobs of one frame and sleep between frames.
// Internal to the fluid layer. One caller thread at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::fluid {

class RowWorkers {
public:
    // `threads` counts the calling thread too (1: everything runs on the caller).
    explicit RowWorkers(int threads);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    int threads() const { return static_cast<int>(mThreads.size()) + 1; }
    // How many of the threads take bands (1 .. threads(); the others stay asleep).
    int active() const { return mActive; }
    void SetActive(int threads);
    // Calls fn(rowBegin, rowEnd) over [0, rows) split into one band per active thread.
    void ForRows(int rows, const std::function<void(int, int)>& fn);

private:
    void WorkerLoop(int index);
    void RunBand(int index);

    std::vector<std::thread> mThreads;
    const std::function<void(int, int)>* mJob = nullptr;
    int mRows = 0;
    int mActive = 1;
    std::atomic<uint64_t> mGeneration{0};
    std::atomic<int> mRemaining{0};
    std::atomic<int> mSleepers{0};
    std::atomic<bool> mQuit{false};
    std::mutex mMutex;
    std::condition_variable mWake;
};

}  // namespace engine::fluid
