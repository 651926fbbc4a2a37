/*
 * Keeps an object's effective active state in step with its own switch and its parents, and hands
 * new components to the scene. SetActive and OnParentChanged both combine the parent's state with
 * the own switch and ask the scene to propagate only when the result differs.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objName) : name(std::move(objName)), mScene(scene), mTransform(*this) {}

GameObject::~GameObject() { ExpireHandles(); }

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    bool parentActive = !mTransform.parent() || mTransform.parent()->gameObject().mActiveInHierarchy;
    bool nowActive = parentActive && active;
    if (nowActive != mActiveInHierarchy) mScene.PropagateActive(*this, nowActive);
}

void GameObject::OnParentChanged() {
    bool parentActive = !mTransform.parent() || mTransform.parent()->gameObject().mActiveInHierarchy;
    bool nowActive = parentActive && mActiveSelf;
    if (nowActive != mActiveInHierarchy) mScene.PropagateActive(*this, nowActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The back-pointer and the list entry come before ComponentAttached, since the component may
    // wake inside that call.
    c->mGameObject = this;
    Component& ref = *c;
    mComponents.push_back(std::move(c));
    mScene.ComponentAttached(ref);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = mTransform.Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace engine
