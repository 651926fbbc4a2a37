/*
 * Turns pointer input into callbacks on one remembered object. A press casts a ray and stores the
 * hit object in mPressed; holding and releasing reuse that handle without casting again. Install
 * must attach the shared instance to a runtime, which the destructor later detaches from.
 */
#include "engine/physics/PointerRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PointerRaycaster::~PointerRaycaster() {
    if (mRuntime) mRuntime->RemoveSystem(this);
}

PointerRaycaster& PointerRaycaster::Instance() { return Single<PointerRaycaster>::Get(); }
bool PointerRaycaster::Exists() { return Single<PointerRaycaster>::Exists(); }

PointerRaycaster& PointerRaycaster::Install(Runtime& runtime) {
    PointerRaycaster& sys = Instance();
    if (sys.mRuntime == &runtime) return sys;
    // Leaves the previous runtime first, since mRuntime tracks one registration and the destructor
    // undoes only that one.
    if (sys.mRuntime) sys.mRuntime->RemoveSystem(&sys);
    runtime.AddSystem(&sys, kOrder);
    sys.mRuntime = &runtime;
    return sys;
}

std::optional<Ray> PointerRaycaster::RayAt(glm::vec2 screen) const {
    if (rayFromScreen) return rayFromScreen(screen);
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    return cam->ScreenPointToRay(screen);
}

void PointerRaycaster::Send(GameObject& g, Call call) {
    // Handles are collected before any callback runs, then each is rechecked, because a callback
    // may destroy or disable components still waiting their turn.
    std::vector<Handle<Component>> comps;
    for (Component* c : g.GetComponents<Component>()) comps.emplace_back(c);
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        c->gameObject().scene().NoteCodeRan();
        switch (call) {
            case Call::Down: c->OnPointerDown(); break;
            case Call::Drag: c->OnPointerDrag(); break;
            case Call::Up: c->OnPointerUp(); break;
        }
    }
}

void PointerRaycaster::OnEarlyUpdate() {
    if (Input::GetPointerDown()) {
        // Cleared before the tests below, so a press over the interface or on nothing gets no drag
        // or release calls.
        mPressed.Reset();
        bool overUi = pointerOverUi ? pointerOverUi() : Ui::IsPointerOverUi();
        if (!overUi) {
            if (auto ray = RayAt(Input::PointerPosition())) {
                RaycastHit hit;
                if (Physics::Raycast(*ray, maxDistance, layerMask, hit) && hit.collider) {
                    mPressed = &hit.collider->gameObject();
                    Send(hit.collider->gameObject(), Call::Down);
                }
            }
        }
    } else if (Input::GetPointer()) {
        if (GameObject* g = mPressed.Get()) Send(*g, Call::Drag);
    }
    // Not an else branch: a press and release in the same frame sends Down, then Up, with no Drag.
    if (Input::GetPointerUp()) {
        if (GameObject* g = mPressed.Get()) Send(*g, Call::Up);
        mPressed.Reset();
    }
}

}  // namespace engine
