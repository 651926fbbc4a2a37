// Multicast events for class-wide (static) and per-instance use, with RAII subscriptions.
// Not thread-safe: everything runs on the main thread. Raising is safe while a handler
// subscribes, unsubscribes (itself or others) or raises the same event again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Shared between an event and its subscriptions, so either may go away first.
struct EventCore {
    struct Slot {
        uint64_t id;
        bool alive;
        std::shared_ptr<void> fn;  // std::function<void(Args...)>, typed by the owning Event
    };
    std::vector<std::shared_ptr<Slot>> slots;
    uint64_t nextId = 1;

    void Remove(uint64_t id) {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]->id == id) {
                slots[i]->alive = false;
                slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
};
}  // namespace detail

// A subscription to an event; unsubscribes when destroyed or reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : mCore(std::move(core)), mId(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : mCore(std::move(o.mCore)), mId(std::exchange(o.mId, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            mCore = std::move(o.mCore);
            mId = std::exchange(o.mId, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; safe to call twice or after the event is gone.
    void Reset() {
        if (mId != 0) {
            if (auto core = mCore.lock()) core->Remove(mId);
        }
        mId = 0;
        mCore.reset();
    }
    // True while connected to a living event.
    bool Connected() const { return mId != 0 && !mCore.expired(); }

private:
    std::weak_ptr<detail::EventCore> mCore;
    uint64_t mId = 0;
};

// Holds many subscriptions; all go when the bag does (or on Clear).
class Subscriptions {
public:
    void Add(Subscription s) { mList.push_back(std::move(s)); }
    Subscriptions& operator+=(Subscription s) { Add(std::move(s)); return *this; }
    void Clear() { mList.clear(); }
    size_t Size() const { return mList.size(); }

private:
    std::vector<Subscription> mList;
};

// An event raising handlers in subscription order. Handlers added during a raise are not
// called by that raise; handlers removed during a raise are not called after their removal.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : mCore(std::make_shared<detail::EventCore>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler; it stays until the returned subscription goes away.
    [[nodiscard]] Subscription Subscribe(Handler h) {
        uint64_t id = mCore->nextId++;
        mCore->slots.push_back(std::make_shared<detail::EventCore::Slot>(
            detail::EventCore::Slot{id, true, std::make_shared<Handler>(std::move(h))}));
        return Subscription(mCore, id);
    }

    // Calls every handler subscribed before this call that is still subscribed.
    void Raise(Args... args) const {
        if (mCore->slots.empty()) return;
        auto core = mCore;  // keeps the core alive if a handler destroys the event's owner
        auto snapshot = core->slots;
        for (auto& slot : snapshot) {
            if (!slot->alive) continue;
            auto fn = std::static_pointer_cast<Handler>(slot->fn);
            (*fn)(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Number of handlers now subscribed.
    size_t ListenerCount() const { return mCore->slots.size(); }
    // Drops every handler (their subscriptions become disconnected no-ops).
    void Clear() {
        for (auto& s : mCore->slots) s->alive = false;
        mCore->slots.clear();
    }

private:
    std::shared_ptr<detail::EventCore> mCore;
};

}  // namespace engine
