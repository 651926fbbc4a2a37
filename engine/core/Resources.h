// Load by path: meshes, materials, sprites, textures, sounds and prefabs, registered under the
// game's resource paths ("Prefab/PowderTins/Peach", ...). A missing path gives nothing and one
// log line; the caller leaves its slot empty and goes on. Factories run on first load and the
// result is kept for the rest of the run.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class GameObject;
class Transform;

class ResourceRegistry {
public:
    // Registers a ready resource of type T under `path`.
    template <class T>
    void Register(std::string path, std::shared_ptr<T> value) {
        mEntries[Key{std::move(path), typeid(T)}] = Entry{std::move(value), {}};
    }
    // Registers a factory for a resource of type T, run on the first Load.
    template <class T>
    void RegisterFactory(std::string path, std::function<std::shared_ptr<T>()> make) {
        mEntries[Key{std::move(path), typeid(T)}] = Entry{{}, [make = std::move(make)]() -> std::any { return make(); }};
    }
    // The resource of type T at `path`, or nullptr (and a log line) when there is none.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        auto it = mEntries.find(Key{std::string(path), typeid(T)});
        if (it == mEntries.end()) {
            Missing(path);
            return nullptr;
        }
        if (!it->second.value.has_value() && it->second.factory) it->second.value = it->second.factory();
        auto* p = std::any_cast<std::shared_ptr<T>>(&it->second.value);
        return p ? *p : nullptr;
    }
    // True when something of type T is registered at `path` (no log line).
    template <class T>
    bool Has(std::string_view path) const {
        return mEntries.count(Key{std::string(path), typeid(T)}) != 0;
    }

    using PrefabBuilder = std::function<GameObject&(Transform* parent)>;
    // Registers how to build the prefab at `path`.
    void RegisterPrefab(std::string path, PrefabBuilder build);
    bool HasPrefab(std::string_view path) const;
    // Builds a new instance of the prefab, or returns nullptr (and logs) when the path is unknown.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

private:
    void Missing(std::string_view path) const;
    struct Key {
        std::string path;
        std::type_index type;
        bool operator<(const Key& o) const { return path != o.path ? path < o.path : type < o.type; }
    };
    struct Entry {
        std::any value;
        std::function<std::any()> factory;
    };
    std::map<Key, Entry> mEntries;
    std::map<std::string, PrefabBuilder, std::less<>> mPrefabs;
};

namespace Resources {
// The registry of this run.
ResourceRegistry& Registry();
template <class T>
std::shared_ptr<T> Load(std::string_view path) { return Registry().Load<T>(path); }
}  // namespace Resources

// Builds the prefab registered at `path` (under `parent`), or nullptr when there is none.
GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

}  // namespace engine
