// Pointer callbacks on 3D objects: when the pointer goes down over a collider (a ray from the
// main camera through the pointer), OnPointerDown is called on the enabled components of that
// collider's object; OnPointerDrag on each later frame while the pointer is held (wherever it
// is); OnPointerUp when it is released. A press over the 2D interface goes to the interface
// only. Runs in OnEarlyUpdate, after the interface's own input, before components' Update.
// One per run: PointerRaycaster::Install(runtime).
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Ray.h"

namespace engine {

class GameObject;

class PointerRaycaster : public System {
public:
    // After the interface system (200) in the early-update pass.
    static constexpr int kOrder = 250;

    ~PointerRaycaster() override;
    // The run's pointer raycaster (made on first use; it runs once installed).
    static PointerRaycaster& Instance();
    // True when the run has made it.
    static bool Exists();
    // Registers the run's system with `runtime` (once; later calls return it).
    static PointerRaycaster& Install(Runtime& runtime);

    // Layers the pointer can press (all but "Ignore Raycast" by default), and how far.
    int layerMask = Physics::DefaultRaycastLayers;
    float maxDistance = Physics::Infinity;
    // The ray through a game-view point; by default engine::Camera::main()->ScreenPointToRay
    // (no ray while there is no main camera).
    std::function<std::optional<Ray>(glm::vec2 screen)> rayFromScreen;
    // True while the pointer is over the 2D interface; by default the interface layer's
    // engine::Ui::IsPointerOverUi() (false when no interface system runs).
    std::function<bool()> pointerOverUi;

    void OnEarlyUpdate() override;
    // The object pressed now, or nullptr.
    GameObject* PressedObject() const { return mPressed.Get(); }

private:
    enum class Call { Down, Drag, Up };
    static void Send(GameObject& g, Call call);
    std::optional<Ray> RayAt(glm::vec2 screen) const;

    Handle<GameObject> mPressed;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
