// Base of everything the scene can destroy (game objects and components), and the checked
// handle that refers to one without owning it: a handle answers nullptr once its object is gone.
#pragma once

#include <memory>

namespace engine {

// Something with a lifetime the scene decides. Holds the token that handles watch.
class Object {
public:
    Object() : mToken(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The token handles watch; it is dropped when the object is destroyed.
    std::weak_ptr<void> Token() const { return mToken; }

protected:
    // Ends every handle to this object now (called as the object is destroyed).
    void ExpireHandles() { mToken.reset(); }

private:
    std::shared_ptr<char> mToken;
};

// A non-owning reference that knows when its object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* obj) : mPtr(obj) {  // NOLINT: implicit, handles are made from pointers everywhere
        if (obj) mToken = static_cast<const Object*>(obj)->Token();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    // The object, or nullptr when it was destroyed (or never set).
    T* Get() const { return (mPtr && !mToken.expired()) ? mPtr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle was set and its object has been destroyed since.
    bool Expired() const { return mPtr && mToken.expired(); }
    void Reset() { mPtr = nullptr; mToken.reset(); }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* mPtr = nullptr;
    std::weak_ptr<void> mToken;
};

}  // namespace engine
