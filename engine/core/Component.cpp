/*
 * Gives components their access to the owning object, its scene and the scene's scheduler. Timers
 * and routines are filed under the component's pointer plus a name, so equal names on different
 * components stay apart. Calls other than SetEnabled and isActiveAndEnabled need an attached game
 * object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return mGameObject->transform(); }

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // The flag is already changed here, so code run by the scene reads the new state. Without a
    // game object only the flag is kept.
    if (mGameObject) mGameObject->scene().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return mEnabled && !mDestroyed && mGameObject && mGameObject->activeInHierarchy();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    // The zero interval marks a single call; InvokeRepeating passes its own.
    mGameObject->scene().scheduler().Invoke(this, std::move(name), delay, 0.0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
    mGameObject->scene().scheduler().Invoke(this, std::move(name), delay, interval, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { mGameObject->scene().scheduler().CancelInvoke(this, name); }
void Component::CancelInvoke() { mGameObject->scene().scheduler().CancelInvokes(this); }
bool Component::IsInvoking(std::string_view name) const {
    return mGameObject->scene().scheduler().IsInvoking(this, name);
}

RoutineId Component::StartRoutine(std::string name, Routine routine) {
    // A routine cannot run on an inactive object, as routines stop when it is deactivated.
    if (!mGameObject->activeInHierarchy()) return 0;
    return mGameObject->scene().scheduler().Start(this, std::move(name), std::move(routine));
}

RoutineId Component::RestartRoutine(std::string name, Routine routine) {
    // Stops first, while name is still intact, because the next line moves it away. On an inactive
    // object the old routine still ends and the result is 0.
    StopRoutine(name);
    return StartRoutine(std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) { mGameObject->scene().scheduler().Stop(this, name); }
void Component::StopRoutine(RoutineId id) { mGameObject->scene().scheduler().Stop(id); }
void Component::StopAllRoutines() { mGameObject->scene().scheduler().StopAll(this); }
bool Component::IsRoutineRunning(std::string_view name) const {
    return mGameObject->scene().scheduler().IsRunning(this, name);
}

}  // namespace engine
