// Null-safe switches and look-ups for the scene objects and components the scene builders wire
// into the game's classes: a slot left empty (a resource that is missing, a room a test builds
// only in part) is skipped, as the game's conventions ask.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// Shows (true) or hides an object; nothing when there is none.
inline void SetActive(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

// Shows (true) or hides a component's object; nothing when there is none.
inline void SetActive(engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}

// The object at `path` below `parent` (a name, or names joined by "/"); nothing when either is missing.
inline engine::GameObject* Child(engine::GameObject* parent, const char* path) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The `index`th child of `parent`; nothing when there is no such child.
inline engine::GameObject* ChildAt(engine::GameObject* parent, int index) {
    if (!parent || index < 0 || index >= parent->transform().childCount()) return nullptr;
    return &parent->transform().GetChild(index)->gameObject();
}
