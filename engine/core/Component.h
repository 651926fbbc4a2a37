// Behaviour attached to a game object. The scene calls the lifecycle methods in this order:
// Awake (once, when first active), OnEnable (each time it becomes active and enabled),
// Start (once, before its first update), then each frame FixedUpdate (0..n times, 0.02 s step),
// Update, LateUpdate; OnDisable when it stops being active or enabled; OnDestroy once at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *mGameObject; }
    Transform& transform() const;
    // The component's own switch; updates run only while enabled and the object is active.
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // True when enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // True once Start has run.
    bool started() const { return mStarted; }

    // Lifecycle, overridden by components as needed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts between colliders (evaluated each fixed step by the physics layer).
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // The finger pressed, dragged or released on this object's collider.
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}

    // Timed callbacks, named so they can be cancelled; they survive deactivation and end with the component.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Waiting routines; they run on the frame loop and stop when the object is deactivated or destroyed.
    RoutineId StartRoutine(std::string name, Routine routine);
    // Stops any routine of this component with that name, then starts this one.
    RoutineId RestartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* mGameObject = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mOnEnableCalled = false;
    bool mStarted = false;
    bool mDestroyed = false;
    bool mPendingStart = false;
};

}  // namespace engine
