// A scene object: name, tag, layer, active flag, transform and components. The scene owns
// objects and objects own their components. Activating an object runs OnEnable of its
// components synchronously inside SetActive; destruction is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// A component as T, by its dynamic type: the answer of dynamic_cast, remembered for each dynamic
// type. dynamic_cast compares type names character by character at every type in the way that is
// not the one asked for, and the interface and the autoplay ask GetComponent of thousands of
// components a frame; here a repeated question costs a lookup. (The offset from the component to
// its T part is the same for every object of one dynamic type.)
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNot;
    };
    static thread_local Entry cache[64];
    const std::type_info* type = &typeid(*c);
    Entry& e = cache[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
    if (e.type != type) {
        T* t = dynamic_cast<T*>(c);
        e.type = type;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot;
    }
    return e.offset == kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
}

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }
    Scene& scene() const { return mScene; }

    // The object's own switch.
    bool activeSelf() const { return mActiveSelf; }
    // True when this object and all its parents are active.
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    // Switches the object; components below it get Awake/OnEnable or OnDisable at once.
    void SetActive(bool active);
    // True once Destroy was asked for this object (it goes at the end of the frame).
    bool destroyRequested() const { return mDestroyRequested; }

    // Adds a component built from `args`; it wakes at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // The first component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (!c->mDestroyed)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (!c->mDestroyed)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Calls fn(T&) for each component of type T on this object, in order, without making a list
    // (components added meanwhile are reached too).
    template <class T, class F>
    void ForEachComponent(F&& fn) const {
        for (size_t i = 0; i < mComponents.size(); ++i)
            if (!mComponents[i]->mDestroyed)
                if (auto* t = ComponentCast<T>(mComponents[i].get())) fn(*t);
    }
    // The first T on this object or below it (only active objects unless includeInactive).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : mTransform.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The first T on this object or above it.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &mTransform; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Convenience: the object's first active descendant named `path` ("a/b" walks names).
    GameObject* FindChild(std::string_view path) const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (auto& c : mComponents)
            if (!c->mDestroyed)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* ch : mTransform.children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene& mScene;
    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyRequested = false;
    bool mPersistent = false;
    size_t mSceneIndex = 0;
};

}  // namespace engine
