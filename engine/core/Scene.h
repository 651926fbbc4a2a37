// The set of live game objects and the one place where lifecycle calls are dispatched, in this
// order each frame: Start of new components, FixedUpdate (fixed steps), Update, timers and
// routines, LateUpdate, then deferred destruction. Objects and components added during a pass
// join the next frame's passes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Makes a new active object at the root (or under `parent`).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Asks for the object (and everything below it) to go at the end of this frame.
    void Destroy(GameObject& obj);
    // Asks for one component to go at the end of this frame.
    void Destroy(Component& c);
    // Destroys now; only for teardown and scene loads (never from inside a lifecycle call).
    void DestroyImmediate(GameObject& obj);
    // Keeps the object (a root) across scene loads.
    void DontDestroyOnLoad(GameObject& obj);

    // First active object with this name, or with this path of names from a root ("a/b/c").
    GameObject* Find(std::string_view nameOrPath) const;
    // First object (active or not) with this name.
    GameObject* FindIncludingInactive(std::string_view name) const;
    // Active objects with this tag.
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    // First active-and-enabled component of type T in the scene (includeInactive: any).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (!includeInactive) {
            for (GameObject* o : ActiveObjects())
                if (auto* t = o->GetComponent<T>()) return t;
            return nullptr;
        }
        for (auto& o : mObjects) {
            if (!o || o->mDestroyRequested) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        auto collect = [&out](const GameObject& o) {
            for (auto& c : o.components())
                if (!c->mDestroyed)
                    if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        };
        if (!includeInactive) {
            for (GameObject* o : ActiveObjects()) collect(*o);
            return out;
        }
        for (auto& o : mObjects)
            if (o && !o->mDestroyRequested) collect(*o);
        return out;
    }
    // Objects at the root, in creation order.
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const;

    Scheduler& scheduler() { return mScheduler; }

    // Frame passes, called by the runtime.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    // Destroys every object not kept across loads (scene change).
    void Clear(bool keepPersistent);

    // Lifecycle plumbing used by GameObject and Component.
    void ComponentAttached(Component& c);
    // An object's parent changed (Transform calls it): the roots are looked up anew.
    void HierarchyChanged() {
        mRootsValid = false;
        ++mChanges;
    }
    // Counts what can change the scene: component code run by the scene or by a system (systems
    // that call into components note it), objects made, destroyed, activated or moved to another
    // parent. Equal counts mean none of that happened in between.
    uint64_t changes() const { return mChanges; }
    void NoteCodeRan() { ++mChanges; }
    // The objects active in the hierarchy and not being destroyed, in creation order (kept between
    // changes of either: lookups of active objects walk these, not every object).
    const std::vector<GameObject*>& ActiveObjects() const;
    void SetComponentEnabled(Component& c, bool enabled);
    void PropagateActive(GameObject& obj, bool active);

private:
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void DestroyNow(GameObject& obj);
    void FinishComponent(Component& c);
    void Compact();

    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<Component*> mBehaviours;  // awake components, in wake order (nullptr when gone)
    // Of those, the ones whose type has an Update, a LateUpdate or a FixedUpdate of its own, in
    // the same order: most components (images, texts, transforms of the interface) have none, and
    // the frame passes would otherwise visit every one of them three times a frame.
    std::vector<Component*> mUpdaters, mLateUpdaters, mFixedUpdaters;
    std::vector<Component*> mPendingStart;
    std::vector<Handle<GameObject>> mDestroyQueue;
    std::vector<Handle<Component>> mComponentDestroyQueue;
    Scheduler mScheduler;
    bool mNeedsCompact = false;
    bool mComponentsToFree = false;  // a component was destroyed since the last end of frame
    uint64_t mChanges = 0;
    // Wakes, enables and activations: what can make a waiting component ready to start.
    uint64_t mReadiness = 0, mReadinessAfterStarts = ~0ull;
    // The root objects in creation order, kept for path lookups (each frame's many Find("a/b")
    // would otherwise walk every object); rebuilt after objects come, go or change parent.
    const std::vector<GameObject*>& RootObjects() const;
    mutable std::vector<GameObject*> mRoots;
    mutable bool mRootsValid = false;
    mutable std::vector<GameObject*> mActive;
    mutable bool mActiveValid = false;
};

}  // namespace engine
