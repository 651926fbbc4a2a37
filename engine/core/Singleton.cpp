/*
 * Holds the destroy callbacks of all single instances and runs them last in, first out.
 */
#include "engine/core/Singleton.h"

#include <vector>

namespace engine::Singletons {
namespace {
std::vector<std::function<void()>>& List() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void Register(std::function<void()> destroy) { List().push_back(std::move(destroy)); }

void DestroyAll() {
    auto& list = List();
    while (!list.empty()) {
        // Removed before the call, so an instance created during fn registers normally and is
        // destroyed by this same loop.
        auto fn = std::move(list.back());
        list.pop_back();
        fn();
    }
}
}  // namespace engine::Singletons
