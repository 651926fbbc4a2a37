/*
 * Runs timers and coroutine routines against a clock that SetClock sets and that stands still
 * during a Tick. Cancelling and stopping only mark entries, because the call may come from a
 * callback that Tick is running; the entries are removed at the end of the Tick. Timers run before
 * routines, so a routine started by a timer callback can be resumed in the same Tick if its wait
 * is already due. Timers and routines draw their ids from one counter.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A process-wide copy of the clock, readable without a Scheduler at hand. With several schedulers,
// the last SetClock wins.
double gNow = 0.0;
uint64_t gFrame = 0;
}  // namespace

namespace RoutineClock {
double Now() { return gNow; }
uint64_t Frame() { return gFrame; }
}  // namespace RoutineClock

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to learn its type. It goes no further than the log, so
        // the routine ends and the frame loop carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine: stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine: stopped by an exception");
    }
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::SetClock(double now, uint64_t frame) {
    mNow = now;
    mFrame = frame;
    gNow = now;
    gFrame = frame;
}

// A negative delay counts as zero. The due time is measured from the frame's clock, so timers made
// in the same frame with the same delay fall due together. The owned flag is needed because an
// empty token also reads as expired, which would end ownerless timers at once.
uint64_t Scheduler::Invoke(const Object* owner, std::string name, double delay, double interval,
                           std::function<void()> fn) {
    Timer t{mNextId++, owner, owner ? owner->Token() : std::weak_ptr<void>{}, owner != nullptr, std::move(name),
            mNow + std::max(0.0, delay), interval, std::move(fn)};
    mTimers.push_back(std::move(t));
    return mTimers.back().id;
}

void Scheduler::CancelInvoke(const Object* owner, std::string_view name) {
    for (auto& t : mTimers)
        if (t.owner == owner && t.name == name) t.cancelled = true;
}

// A null owner matches every timer that was made without one.
void Scheduler::CancelInvokes(const Object* owner) {
    for (auto& t : mTimers)
        if (t.owner == owner) t.cancelled = true;
}

void Scheduler::CancelInvoke(uint64_t id) {
    for (auto& t : mTimers)
        if (t.id == id) t.cancelled = true;
}

// False inside a one-shot timer's own callback, because Tick marks the timer cancelled before
// calling it.
bool Scheduler::IsInvoking(const Object* owner, std::string_view name) const {
    for (auto& t : mTimers)
        if (!t.cancelled && t.owner == owner && t.name == name && !OwnerGone(t.token, t.owned)) return true;
    return false;
}

RoutineId Scheduler::Start(const Object* owner, std::string name, Routine routine) {
    // Ids start at 1, so 0 can mean that nothing was started.
    if (!routine.Valid()) return 0;
    auto r = std::make_unique<Running>();
    r->id = mNextId++;
    r->owner = owner;
    r->token = owner ? owner->Token() : std::weak_ptr<void>{};
    r->owned = owner != nullptr;
    r->name = std::move(name);
    r->handle = routine.Release();
    RoutineId id = r->id;
    // The entry lives on the heap, so this pointer stays good if the routine starts others and
    // mRoutines grows.
    Running* raw = r.get();
    mRoutines.push_back(std::move(r));
    // Runs at once up to its first wait, as the game expects of a started routine.
    raw->busy = true;
    bool done = Advance(*raw);
    raw->busy = false;
    if (done) raw->stopped = true;
    // During a Tick the cleanup is left to its end, since Tick holds plain pointers to the
    // entries. A routine that finishes before its first wait is already over when its id is
    // returned.
    if (raw->stopped && !mTicking) Cleanup();
    return id;
}

// A routine that stops itself still runs on to its next wait; Cleanup destroys its frame
// afterwards.
void Scheduler::Stop(RoutineId id) {
    for (auto& r : mRoutines)
        if (r->id == id) r->stopped = true;
}

void Scheduler::Stop(const Object* owner, std::string_view name) {
    for (auto& r : mRoutines)
        if (r->owner == owner && r->name == name) r->stopped = true;
}

void Scheduler::StopAll(const Object* owner) {
    for (auto& r : mRoutines)
        if (r->owner == owner) r->stopped = true;
}

bool Scheduler::IsRunning(const Object* owner, std::string_view name) const {
    for (auto& r : mRoutines)
        if (!r->stopped && r->owner == owner && r->name == name && !OwnerGone(r->token, r->owned)) return true;
    return false;
}

bool Scheduler::IsRunning(RoutineId id) const {
    for (auto& r : mRoutines)
        if (r->id == id && !r->stopped) return true;
    return false;
}

// Routines whose owner has gone still count until a Tick marks them stopped.
size_t Scheduler::RoutineCount() const {
    size_t n = 0;
    for (auto& r : mRoutines)
        if (!r->stopped) ++n;
    return n;
}

namespace {
using Kind = Routine::promise_type::WaitKind;

// Resumes `h` (or its innermost child) when what it waits for has come. True when `h` finished.
bool AdvanceHandle(Routine::Handle h, double now, uint64_t frame) {
    auto& p = h.promise();
    bool due = false;
    switch (p.wait) {
        case Kind::None: due = true; break;
        // The small tolerance absorbs rounding in summed frame times: a wait until 2.0 is due at
        // 1.9999999999 instead of one frame later.
        case Kind::Seconds: due = now + 1e-9 >= p.resumeAt; break;
        case Kind::Frame: due = frame >= p.resumeFrame; break;
        // The condition is not called before resumeFrame, and a missing condition counts as met.
        case Kind::Until: due = frame >= p.resumeFrame && (!p.until || p.until()); break;
        case Kind::Child:
            // The innermost waiting routine advances first. When it finishes, its frame is
            // destroyed and the parent continues in this same call, so returning from a child
            // costs no extra frame.
            if (p.child && !p.child.done() && !AdvanceHandle(p.child, now, frame)) return false;
            if (p.child) p.child.destroy();
            p.child = {};
            due = true;
            break;
    }
    if (!due) return false;
    // Cleared before resuming, because the routine sets its next wait while it runs.
    p.wait = Kind::None;
    p.until = nullptr;
    h.resume();
    return h.done();
}
}  // namespace

bool Scheduler::Advance(Running& r) {
    if (!r.handle || r.handle.done()) return true;
    return AdvanceHandle(r.handle, mNow, mFrame);
}

// Timers are followed by id, not by reference, because callbacks may add timers and move the
// vector's storage. The stable sort keeps creation order among equal due times.
void Scheduler::Tick() {
    // Timers existing now run; timers added by a callback wait for the next tick.
    std::vector<std::pair<double, uint64_t>> due;  // (due time, id), earliest first
    due.reserve(mTimers.size());
    for (const Timer& t : mTimers) due.emplace_back(t.due, t.id);
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<uint64_t> ids;
    ids.reserve(due.size());
    for (auto& d : due) ids.push_back(d.second);
    for (uint64_t id : ids) {
        // A repeating timer catches up on missed calls. Due at 1.0 with interval 0.1 and the clock
        // at 1.25, it runs for 1.0, 1.1 and 1.2 and is left due at 1.3. The guard allows at most
        // 1000 calls per timer in one Tick.
        for (int guard = 0; guard < 1000; ++guard) {
            auto it = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.id == id; });
            if (it == mTimers.end() || it->cancelled || OwnerGone(it->token, it->owned)) break;
            if (it->due > mNow + 1e-9) break;
            auto fn = it->fn;  // the callback may add or cancel timers
            // Adding to the old due time, not to the current time, keeps the rhythm free of drift
            // from frame lengths.
            if (it->interval > 0) it->due += it->interval;
            else it->cancelled = true;
            fn();
            // Looked up again because fn may have invalidated the iterator.
            auto again = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.id == id; });
            if (again == mTimers.end() || again->interval <= 0) break;
        }
    }
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(),
                                 [&](const Timer& t) { return t.cancelled || OwnerGone(t.token, t.owned); }),
                  mTimers.end());

    // Routines existing now are resumed once each when due.
    mTicking = true;
    // Routines started by a resumed routine are not in this copy, so after their first run they
    // wait for the next Tick.
    std::vector<Running*> snapshot;
    snapshot.reserve(mRoutines.size());
    for (auto& r : mRoutines) snapshot.push_back(r.get());
    for (Running* r : snapshot) {
        if (r->stopped || r->busy) continue;
        if (OwnerGone(r->token, r->owned)) { r->stopped = true; continue; }
        r->busy = true;
        bool done = Advance(*r);
        r->busy = false;
        if (done) r->stopped = true;
    }
    mTicking = false;
    Cleanup();
}

// Destroying a suspended frame runs the destructors of its locals but none of the code after its
// wait. A busy routine is kept, since a frame must not be destroyed while it executes.
void Scheduler::Cleanup() {
    for (auto it = mRoutines.begin(); it != mRoutines.end();) {
        Running& r = **it;
        if (r.stopped && !r.busy) {
            if (r.handle) r.handle.destroy();
            it = mRoutines.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::Clear() {
    mTimers.clear();
    for (auto& r : mRoutines)
        if (r->handle && !r->busy) r->handle.destroy();
    mRoutines.clear();
}

}  // namespace engine
