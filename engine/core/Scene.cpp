/*
 * Owns a scene's objects and takes their components through waking, enabling, starting, the
 * per-frame passes and destruction. Waking files a component in the list of each pass it takes
 * part in, and the Run functions walk those lists. Destroy only queues; RunEndOfFrame carries it
 * out. Since callbacks can destroy things in the middle of a walk, finished entries are set to
 * null and Compact removes them later. The lists of active and root objects are caches, rebuilt on
 * the next request after a change clears their flag.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
    // Objects go first because finishing their components calls into the scheduler, and their
    // callbacks may still schedule work that the next line drops.
    Clear(false);
    mScheduler.Clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    // Lets DestroyNow find the object's slot without a search; Compact renumbers it whenever slots
    // are removed.
    ref.mSceneIndex = mObjects.size();
    mObjects.push_back(std::move(obj));
    mRootsValid = false;
    mActiveValid = false;
    ++mChanges;
    if (parent) {
        ref.mTransform.mParent = parent;
        parent->mChildren.push_back(&ref.mTransform);
        // Under an inactive parent the new object starts inactive, so components attached to it
        // stay asleep until PropagateActive reaches them.
        ref.mActiveInHierarchy = parent->gameObject().activeInHierarchy();
    }
    return ref;
}

// Awake runs on an active object even if the component is disabled; OnEnable needs both. The
// conditions are tested again after Wake because Awake may disable or destroy the component or
// switch its object off.
void Scene::ComponentAttached(Component& c) {
    if (c.mGameObject->activeInHierarchy()) {
        Wake(c);
        if (c.mEnabled && !c.mDestroyed && c.mGameObject->activeInHierarchy()) Enable(c);
    }
}

namespace {
// Which frame passes a component's type has code for. With GCC the address a virtual call would
// reach can be read (its bound-member-function extension) and compared with Component's own empty
// one; elsewhere every component takes part in every pass.
struct Passes {
    bool update = true, lateUpdate = true, fixedUpdate = true;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
Passes PassesOf(Component& c) {
    using Code = void (*)(Component*);
    // Supplies the addresses of the empty base functions to compare with; static, so it is built
    // once and not for every component that wakes.
    static Component plain;
    Passes p;
    p.update = reinterpret_cast<Code>(c.*(&Component::Update)) != reinterpret_cast<Code>(plain.*(&Component::Update));
    p.lateUpdate =
        reinterpret_cast<Code>(c.*(&Component::LateUpdate)) != reinterpret_cast<Code>(plain.*(&Component::LateUpdate));
    p.fixedUpdate =
        reinterpret_cast<Code>(c.*(&Component::FixedUpdate)) != reinterpret_cast<Code>(plain.*(&Component::FixedUpdate));
    return p;
}
#pragma GCC diagnostic pop
#else
Passes PassesOf(Component&) { return {}; }
#endif
}  // namespace

void Scene::Wake(Component& c) {
    if (c.mAwoken) return;
    // Set before Awake is called, so a callback that leads back here does nothing and Awake runs
    // once.
    c.mAwoken = true;
    ++mChanges;
    ++mReadiness;
    mBehaviours.push_back(&c);
    const Passes passes = PassesOf(c);
    // The lists are joined before Awake runs, so a component finished during its own Awake is
    // found and blanked in them. Within a pass, components run in the order they woke.
    if (passes.update) mUpdaters.push_back(&c);
    if (passes.lateUpdate) mLateUpdaters.push_back(&c);
    if (passes.fixedUpdate) mFixedUpdaters.push_back(&c);
    c.mPendingStart = true;
    mPendingStart.push_back(&c);
    c.Awake();
}

void Scene::Enable(Component& c) {
    if (c.mOnEnableCalled || c.mDestroyed) return;
    // The flag changes before the callback, here and in Disable, so a component that toggles
    // itself inside one still gets OnEnable and OnDisable strictly in turn.
    c.mOnEnableCalled = true;
    ++mChanges;
    ++mReadiness;
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    if (!c.mOnEnableCalled) return;
    c.mOnEnableCalled = false;
    ++mChanges;
    c.OnDisable();
}

void Scene::SetComponentEnabled(Component& c, bool enabled) {
    // On an inactive object there is nothing to call yet; PropagateActive reads the component's
    // own enabled flag when the object is switched on.
    if (!c.mGameObject->activeInHierarchy() || c.mDestroyed) return;
    if (enabled) {
        Wake(c);
        Enable(c);
    } else {
        Disable(c);
    }
}

// Sets the object's state, then its components, then the children, so a parent is enabled before
// anything below it. A callback may flip the object back midway; that nested call has then done
// the work, and the outer one stops.
void Scene::PropagateActive(GameObject& obj, bool active) {
    obj.mActiveInHierarchy = active;
    mActiveValid = false;
    ++mChanges;
    ++mReadiness;
    // Components may be added while we walk: index loops see them, and Wake/Enable are idempotent.
    for (size_t i = 0; i < obj.mComponents.size(); ++i) {
        Component& c = *obj.mComponents[i];
        if (c.mDestroyed) continue;
        if (active) {
            if (!obj.mActiveInHierarchy) return;  // a callback switched it off again
            Wake(c);
            if (c.mEnabled && obj.mActiveInHierarchy) Enable(c);
        } else {
            if (obj.mActiveInHierarchy) return;
            Disable(c);
            // Switching off stops the component's routines but not its delayed invokes, which are
            // cancelled only when the component is finished.
            mScheduler.StopAll(&c);
        }
    }
    auto children = obj.mTransform.children();  // a callback may reparent
    for (Transform* t : children) {
        GameObject& child = t->gameObject();
        // The walk uses a copy of the child list, so a child moved elsewhere by a callback has to
        // be skipped here.
        if (child.mTransform.parent() != &obj.mTransform) continue;
        // A child that is switched off itself stays inactive whatever its parent does.
        if (!child.mActiveSelf) continue;
        if (child.mActiveInHierarchy == obj.mActiveInHierarchy) continue;
        PropagateActive(child, obj.mActiveInHierarchy);
    }
}

void Scene::Destroy(GameObject& obj) {
    // Repeated requests are ignored. From here on the lookups no longer return the object, though
    // it exists until RunEndOfFrame.
    if (obj.mDestroyRequested) return;
    obj.mDestroyRequested = true;
    mActiveValid = false;
    ++mChanges;
    mDestroyQueue.emplace_back(&obj);
}

// The same component may be queued twice: the handle or the mDestroyed check in FinishComponent
// makes the second entry harmless.
void Scene::Destroy(Component& c) { mComponentDestroyQueue.emplace_back(&c); }

void Scene::DontDestroyOnLoad(GameObject& obj) {
    // Clear looks only at roots when it decides what to keep, so a persistent object must be one.
    if (obj.mTransform.parent()) obj.mTransform.SetParent(nullptr, true);
    obj.mPersistent = true;
}

// Ends a component's life but leaves its memory in place, since a walk or a caller may still be
// using it. OnDisable comes first, then its timers go, then OnDestroy, which is skipped if Awake
// never ran.
void Scene::FinishComponent(Component& c) {
    if (c.mDestroyed) return;
    ++mChanges;
    Disable(c);
    mScheduler.StopAll(&c);
    mScheduler.CancelInvokes(&c);
    if (c.mAwoken) c.OnDestroy();
    c.mDestroyed = true;
    mComponentsToFree = true;
    // Blanked and not erased, so the indexes of a pass now walking these lists stay valid.
    for (auto* list : {&mBehaviours, &mUpdaters, &mLateUpdaters, &mFixedUpdaters})
        for (auto& b : *list)
            if (b == &c) b = nullptr;
    for (auto& p : mPendingStart)
        if (p == &c) p = nullptr;
    mNeedsCompact = true;
}

void Scene::DestroyNow(GameObject& obj) {
    // Children first go inactive with their parent; every component gets OnDisable then OnDestroy.
    Handle<GameObject> self(&obj);
    obj.mDestroyRequested = true;
    mActiveValid = false;
    ++mChanges;
    auto children = obj.mTransform.children();
    for (Transform* t : children) DestroyNow(t->gameObject());
    // A callback in a child may already have destroyed this object; the handle tells, and touching
    // obj after that would be use of freed memory.
    if (!self) return;
    for (size_t i = 0; i < obj.mComponents.size(); ++i) FinishComponent(*obj.mComponents[i]);
    obj.mTransform.DetachFromParent();
    for (Transform* t : obj.mTransform.mChildren) t->mParent = nullptr;  // any added during OnDestroy
    mRootsValid = false;
    obj.mTransform.mChildren.clear();
    size_t idx = obj.mSceneIndex;
    // Confirms that the slot still holds this object before freeing it. The reset leaves a null
    // for Compact, and obj must not be used afterwards.
    if (idx < mObjects.size() && mObjects[idx].get() == &obj) {
        mObjects[idx].reset();
        mNeedsCompact = true;
        mRootsValid = false;
        mActiveValid = false;
    }
}

void Scene::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

void Scene::Compact() {
    if (!mNeedsCompact) return;
    mNeedsCompact = false;
    mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), nullptr), mObjects.end());
    // Closing the gaps shifts later objects: with slots A, null, C, the index of C goes from 2 to
    // 1.
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->mSceneIndex = i;
    for (auto* list : {&mBehaviours, &mUpdaters, &mLateUpdaters, &mFixedUpdaters})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    mPendingStart.erase(std::remove(mPendingStart.begin(), mPendingStart.end(), nullptr), mPendingStart.end());
}

// A bare name matches any active object. With a slash the first part must name a root:
// "Canvas/Panel/Ok" looks for "Panel/Ok" under each root called Canvas, until one gives an active
// match.
GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* o : ActiveObjects())
            if (o->name == nameOrPath) return o;
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* o : RootObjects()) {
        if (o->name != rootName) continue;
        if (Transform* t = o->mTransform.Find(nameOrPath.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
    for (auto& o : mObjects)
        if (o && !o->mDestroyRequested && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : ActiveObjects())
        if (o->tag == tag) out.push_back(o);
    return out;
}

// Returns a copy, which Clear relies on: destroying objects invalidates the cached list while it
// loops.
std::vector<GameObject*> Scene::Roots() const { return RootObjects(); }

// The reference is to the cache itself, and a later call may refill it. Copy it before running
// code that can create, destroy or switch objects.
const std::vector<GameObject*>& Scene::ActiveObjects() const {
    if (!mActiveValid) {
        mActive.clear();
        for (auto& o : mObjects)
            if (o && !o->mDestroyRequested && o->activeInHierarchy()) mActive.push_back(o.get());
        mActiveValid = true;
    }
    return mActive;
}

// Unlike the active list, this includes inactive objects and those waiting to be destroyed, so
// Clear reaches them too.
const std::vector<GameObject*>& Scene::RootObjects() const {
    if (!mRootsValid) {
        mRoots.clear();
        for (auto& o : mObjects)
            if (o && !o->mTransform.parent()) mRoots.push_back(o.get());
        mRootsValid = true;
    }
    return mRoots;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (auto& o : mObjects)
        if (o) ++n;
    return n;
}

void Scene::RunStarts() {
    // Start runs before a component's first update, once it is active and enabled. Components
    // still waiting can only become ready through a wake, an enable or an activation: without
    // one since the last look, there is nothing to start.
    if (mReadiness == mReadinessAfterStarts) return;
    std::vector<Component*> pending;
    pending.swap(mPendingStart);
    for (Component* c : pending) {
        if (!c || c->mDestroyed) continue;
        // Not ready yet: the component goes back on the member list, which the swap above left
        // empty.
        if (!c->isActiveAndEnabled()) {
            mPendingStart.push_back(c);
            continue;
        }
        c->mPendingStart = false;
        // Lets the update passes call this component; before this they pass over it.
        c->mStarted = true;
        ++mChanges;
        c->Start();
    }
    mReadinessAfterStarts = mReadiness;
}

namespace {
template <class F>
void ForEachStarted(std::vector<Component*>& list, uint64_t& changes, F&& f) {
    // The count is taken up front, so components woken during the pass are not called in it. The
    // second bound covers a callback that clears the scene and shortens the list.
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->started() && c->isActiveAndEnabled()) {
            ++changes;
            f(*c);
        }
    }
}
}  // namespace

void Scene::RunFixedUpdate() { ForEachStarted(mFixedUpdaters, mChanges, [](Component& c) { c.FixedUpdate(); }); }
void Scene::RunUpdate() { ForEachStarted(mUpdaters, mChanges, [](Component& c) { c.Update(); }); }
void Scene::RunLateUpdate() { ForEachStarted(mLateUpdaters, mChanges, [](Component& c) { c.LateUpdate(); }); }

void Scene::RunEndOfFrame() {
    // Callbacks may queue more destruction, so each round takes the queues as they stand and the
    // next handles what was added. After 16 rounds the rest waits for the next frame, so objects
    // that keep spawning and destroying others cannot hang this one.
    for (int round = 0; round < 16 && (!mDestroyQueue.empty() || !mComponentDestroyQueue.empty()); ++round) {
        auto comps = std::move(mComponentDestroyQueue);
        mComponentDestroyQueue.clear();
        for (auto& h : comps)
            if (Component* c = h.Get()) FinishComponent(*c);
        auto objs = std::move(mDestroyQueue);
        mDestroyQueue.clear();
        for (auto& h : objs)
            if (GameObject* o = h.Get()) DestroyNow(*o);
    }
    // Destroyed components are freed with their objects; a lone destroyed component is freed here
    // (the walk over every object only on frames that destroyed one).
    if (mComponentsToFree) {
        mComponentsToFree = false;
        for (auto& o : mObjects) {
            // Objects destroyed above have left null slots, which Compact removes only after this
            // sweep.
            if (!o) continue;
            auto& cs = o->mComponents;
            cs.erase(std::remove_if(cs.begin(), cs.end(),
                                    [](const std::unique_ptr<Component>& c) { return c->mDestroyed; }),
                     cs.end());
        }
    }
    Compact();
}

void Scene::Clear(bool keepPersistent) {
    auto roots = Roots();
    for (GameObject* r : roots) {
        // With keepPersistent a kept root keeps its whole subtree, since only roots are tested.
        if (keepPersistent && r->mPersistent) continue;
        DestroyNow(*r);
    }
    Compact();
    if (!keepPersistent) {
        // Also drops objects that callbacks created while the roots were being destroyed.
        mObjects.clear();
        mBehaviours.clear();
        mUpdaters.clear();
        mLateUpdaters.clear();
        mFixedUpdaters.clear();
        mPendingStart.clear();
        mRootsValid = false;
        mActiveValid = false;
    }
}

}  // namespace engine
