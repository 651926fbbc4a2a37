// Waiting routines as C++20 coroutines: a function returning Routine may co_await Wait(seconds),
// NextFrame(), WaitUntil(condition) or another Routine. Routines are started through a component
// (Component::StartRoutine) or the scheduler, and resumed by the frame loop after Update.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Identifies one started routine; 0 is none.
using RoutineId = uint64_t;

class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, Seconds, Frame, Until, Child };
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;        // game time for Seconds
        uint64_t resumeFrame = 0;     // frame number for Frame
        std::function<bool()> until;  // for Until
        std::coroutine_handle<promise_type> child;  // for Child

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Destroy(); mHandle = std::exchange(o.mHandle, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    // Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() { return std::exchange(mHandle, {}); }
    bool Valid() const { return static_cast<bool>(mHandle); }

    // Awaiting a routine runs it as a child; the parent goes on when the child ends.
    // The child starts at once; when it ends without waiting, the parent goes straight on.
    bool await_ready() const noexcept { return !mHandle || mHandle.done(); }
    bool await_suspend(Handle parent) noexcept {
        Handle child = Release();
        child.resume();
        if (child.done()) {
            child.destroy();
            return false;
        }
        parent.promise().wait = promise_type::WaitKind::Child;
        parent.promise().child = child;
        return true;
    }
    void await_resume() const noexcept {}

private:
    void Destroy() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// Time and frame for awaiters; the scheduler keeps them.
namespace RoutineClock {
double Now();
uint64_t Frame();
}  // namespace RoutineClock

// co_await Wait(s): resume after s seconds of game time (at the first frame at or past it).
struct Wait {
    explicit Wait(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::WaitKind::Seconds;
        h.promise().resumeAt = RoutineClock::Now() + seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::WaitKind::Frame;
        h.promise().resumeFrame = RoutineClock::Frame() + 1;
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil(f): resume in the first frame (after this one) in which f() is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> f) : condition(std::move(f)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = Routine::promise_type::WaitKind::Until;
        h.promise().until = std::move(condition);
        h.promise().resumeFrame = RoutineClock::Frame() + 1;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
