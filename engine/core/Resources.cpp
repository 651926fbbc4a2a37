/*
 * Keeps prefab builders by path and calls one for each new instance; the free Instantiate goes
 * through the registry shared by the run.
 */
#include "engine/core/Resources.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace engine {

void ResourceRegistry::Missing(std::string_view path) const {
    Log::Write("Resources: nothing at \"" + std::string(path) + "\"");
}

void ResourceRegistry::RegisterPrefab(std::string path, PrefabBuilder build) { mPrefabs[std::move(path)] = std::move(build); }

// The map's std::less<> lets find compare a string_view directly, without building a std::string.
bool ResourceRegistry::HasPrefab(std::string_view path) const { return mPrefabs.find(path) != mPrefabs.end(); }

GameObject* ResourceRegistry::Instantiate(std::string_view path, Transform* parent) {
    auto it = mPrefabs.find(path);
    if (it == mPrefabs.end()) {
        Missing(path);
        return nullptr;
    }
    // The builder returns a reference, so a known path gives a non-null pointer.
    return &it->second(parent);
}

namespace Resources {
ResourceRegistry& Registry() { return Single<ResourceRegistry>::Get(); }
}  // namespace Resources

GameObject* Instantiate(std::string_view path, Transform* parent) { return Resources::Registry().Instantiate(path, parent); }

}  // namespace engine
