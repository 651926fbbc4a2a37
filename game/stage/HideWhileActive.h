// Keeps another object hidden while this component's object is active, and shows it again when
// this object goes inactive (the finger's own nail under the nail being decorated; the working
// hand behind the finished five-finger hand); ShowWhileActive does the opposite (a canvas of its
// own that comes and goes with the gameplay interface). The other object is held by a checked
// handle, since at the end of a run it may go first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class HideWhileActive : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;

    void OnEnable() override {
        if (engine::GameObject* t = target.Get()) t->SetActive(false);
    }
    void OnDisable() override {
        if (engine::GameObject* t = target.Get()) t->SetActive(true);
    }
};

class ShowWhileActive : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;

    void OnEnable() override {
        if (engine::GameObject* t = target.Get()) t->SetActive(true);
    }
    void OnDisable() override {
        if (engine::GameObject* t = target.Get()) t->SetActive(false);
    }
};
