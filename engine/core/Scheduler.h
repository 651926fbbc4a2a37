// Timed callbacks (once after a delay, or repeating) and waiting routines, run by the frame
// loop after Update. Entries belong to an owner object (or none) and end when it is destroyed;
// the scene also stops an owner's routines when its object is deactivated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Sets the clock read by waits and invokes (the runtime calls this at each frame start).
    void SetClock(double now, uint64_t frame);
    double Now() const { return mNow; }
    uint64_t Frame() const { return mFrame; }

    // Calls `fn` after `delay` seconds, then every `interval` seconds when interval > 0.
    uint64_t Invoke(const Object* owner, std::string name, double delay, double interval, std::function<void()> fn);
    void CancelInvoke(const Object* owner, std::string_view name);
    void CancelInvokes(const Object* owner);
    void CancelInvoke(uint64_t id);
    bool IsInvoking(const Object* owner, std::string_view name) const;

    // Starts a routine: it runs at once up to its first wait.
    RoutineId Start(const Object* owner, std::string name, Routine routine);
    void Stop(RoutineId id);
    void Stop(const Object* owner, std::string_view name);
    void StopAll(const Object* owner);
    bool IsRunning(const Object* owner, std::string_view name) const;
    bool IsRunning(RoutineId id) const;
    size_t RoutineCount() const;

    // Runs due callbacks and resumes due routines.
    void Tick();
    // Ends everything (at shutdown).
    void Clear();

private:
    struct Timer {
        uint64_t id;
        const Object* owner;
        std::weak_ptr<void> token;
        bool owned;
        std::string name;
        double due;
        double interval;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Running {
        RoutineId id;
        const Object* owner;
        std::weak_ptr<void> token;
        bool owned;
        std::string name;
        Routine::Handle handle;
        bool stopped = false;
        bool busy = false;  // being resumed right now: destroyed later, never during
    };
    bool OwnerGone(const std::weak_ptr<void>& token, bool owned) const { return owned && token.expired(); }
    bool Advance(Running& r);  // resumes when due; returns true when finished
    void Cleanup();

    double mNow = 0.0;
    uint64_t mFrame = 0;
    uint64_t mNextId = 1;
    bool mTicking = false;
    std::vector<Timer> mTimers;
    std::vector<std::unique_ptr<Running>> mRoutines;
};

}  // namespace engine
