// The physics layer's frame-loop side and queries. Each fixed step (OnFixedStep, after the
// components' FixedUpdate) it moves falling rigid bodies, then finds trigger contacts (pairs
// of colliders where at least one is a trigger and at least one belongs to a Rigidbody) and
// calls OnTriggerEnter / OnTriggerExit on every component of both objects. A contact also ends
// (with OnTriggerExit) at once when one of its colliders is disabled, deactivated or destroyed.
// One per run: install with PhysicsSystem::Install(runtime) (a collider or body enabled while a
// runtime runs installs it). The queries (namespace Physics) work without a runtime too.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Ray.h"

namespace engine {

class Rigidbody;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // as Physics::QueriesHitTriggers() says (true by default)
    Ignore,
    Collide,
};

namespace Physics {
inline constexpr int IgnoreRaycastLayer = 1 << 2;
// Every layer except "Ignore Raycast": the mask casts use unless given one.
inline constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
inline constexpr int AllLayers = ~0;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The closest collider hit by the ray within maxDistance on the layers of layerMask.
bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// True when the ray hits anything.
bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider the ray hits (one hit each, nearest first).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere of `radius` swept along the ray: the first collider it touches. Colliders the sphere
// already overlaps at its start are not reported.
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = Infinity,
                                      int layerMask = DefaultRaycastLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere.
std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const glm::vec3& position, float radius, int layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Settings for the run.
glm::vec3 Gravity();
void SetGravity(const glm::vec3& g);
bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
bool QueriesHitBackfaces();
void SetQueriesHitBackfaces(bool hit);
// Stops (or restarts) trigger contacts between two layers.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
}  // namespace Physics

class PhysicsSystem : public System {
public:
    // Among the engine's systems (fixed steps only).
    static constexpr int kOrder = 40;

    ~PhysicsSystem() override;
    // The run's system (made on first use; joins the running runtime, if any).
    static PhysicsSystem& Instance();
    // True when the run has made it.
    static bool Exists();
    // Registers the run's system with `runtime` (once; later calls return it).
    static PhysicsSystem& Install(Runtime& runtime);

    void OnFixedStep() override;
    // One fixed step of `dt` seconds: bodies fall, then contacts are updated (the frame loop
    // passes the fixed step, 0.02 s).
    void Step(float dt);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool queriesHitBackfaces = false;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Queries (direction need not be unit length; a zero direction finds nothing).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit) const;
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers) const;
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const;
    std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                          float maxDistance, int layerMask, QueryTriggerInteraction triggers) const;
    std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers) const;

    // True when the two colliders are in trigger contact now.
    bool InContact(const Collider& a, const Collider& b) const;
    size_t ContactCount() const { return mContacts.size(); }
    // True when the two colliders' shapes touch (any kinds but two meshes).
    static bool ShapesOverlap(const Collider& a, const Collider& b);

    // Called by colliders and bodies as they are enabled and disabled.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

private:
    struct Contact {
        Handle<Collider> a, b;
        bool entered = false;
    };
    using Key = std::pair<uint64_t, uint64_t>;
    static Key KeyOf(const Collider& a, const Collider& b);
    bool Eligible(const Collider& c, int layerMask, QueryTriggerInteraction triggers) const;
    void UpdateContacts();
    static void Dispatch(Collider& self, Collider& other, bool enter, bool selfGoingAway);

    std::vector<Collider*> mColliders;
    std::vector<Rigidbody*> mBodies;
    std::map<Key, Contact> mContacts;
    uint32_t mIgnoreLayers[32] = {};
    uint64_t mNextColliderId = 0;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
