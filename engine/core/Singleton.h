// Per-run single instances (Progress, managers): made on first use, destroyed in reverse order
// of creation when the run ends, so that every test and every run starts fresh.
#pragma once

#include <functional>

namespace engine {

namespace Singletons {
// Remembers how to destroy one instance (called by Single<T> on creation).
void Register(std::function<void()> destroy);
// Destroys every instance, newest first. The runtime calls this when it shuts down.
void DestroyAll();
}  // namespace Singletons

// The single T of this run; T must be default-constructible.
template <class T>
class Single {
public:
    static T& Get() {
        if (!sInstance) {
            sInstance = new T();
            Singletons::Register([] {
                delete sInstance;
                sInstance = nullptr;
            });
        }
        return *sInstance;
    }
    static bool Exists() { return sInstance != nullptr; }

private:
    static inline T* sInstance = nullptr;
};

}  // namespace engine
