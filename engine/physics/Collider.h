// Colliders: the shapes that ray casts, sphere casts, overlaps and trigger contacts see. A
// collider takes part while its object is active and the component enabled; it uses its
// object's layer (for layer masks) and tag (for the game's own checks). Sizes are in the
// object's local space and follow its transform (scale included). A collider on an object
// whose own or a parent's Rigidbody exists belongs to that body.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/MeshBvh.h"
#include "engine/render/Mesh.h"
#include "engine/render/Ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a cast found.
struct RaycastHit {
    glm::vec3 point{0.0f};   // where the surface was touched (world)
    glm::vec3 normal{0.0f};  // the surface normal there, facing the cast
    float distance = 0.0f;   // along the cast from its origin
    // For mesh colliders: the texture coordinate at the point (barycentric blend of the
    // triangle's UVs; (0, 0) when the mesh has none), the barycentric weights of the triangle's
    // three vertices and the triangle's number. Other colliders leave them at zero / -1.
    glm::vec2 textureCoord{0.0f};
    glm::vec3 barycentricCoordinate{0.0f};
    int triangleIndex = -1;
    Collider* collider = nullptr;
    // The transform of the rigid body the collider belongs to, else the collider's own.
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// The shape of a collider in world space, for the pair tests of trigger contacts.
struct WorldShape {
    enum class Kind { Sphere, Capsule, Box, Mesh } kind = Kind::Sphere;
    geom::Sphere sphere;
    geom::Capsule capsule;
    geom::Obb box;
};

class Collider : public Component {
public:
    // Offset of the shape from the object's origin, in local space (not used by mesh colliders).
    glm::vec3 center{0.0f};
    // A trigger reports contacts (OnTriggerEnter / OnTriggerExit) and is seen by casts only
    // when queries hit triggers.
    bool isTrigger = false;

    // The Rigidbody on this object or the nearest parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world box around the shape.
    Bounds bounds() const;
    // Casts against this collider alone (layers and trigger settings ignored); `ray.direction`
    // need not be unit length.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // Shape queries in world space with a unit direction; used by the physics queries.
    virtual bool RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const = 0;
    virtual bool SphereCastShape(const glm::vec3& o, const glm::vec3& d, float radius, float maxT,
                                 RaycastHit& hit) const = 0;
    virtual bool OverlapsSphere(const geom::Sphere& s) const = 0;
    virtual WorldShape Shape() const = 0;
    virtual geom::Aabb WorldBounds() const = 0;

    // Registration with the physics system (subclasses overriding these must call them).
    void OnEnable() override;
    void OnDisable() override;

    // Stable number given when first enabled, used to order contact pairs.
    uint64_t physicsId() const { return mPhysicsId; }

private:
    friend class PhysicsSystem;
    uint64_t mPhysicsId = 0;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    // The sphere in world space (the radius grows with the largest scale axis).
    geom::Sphere WorldSphere() const;

    bool RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const override;
    bool SphereCastShape(const glm::vec3& o, const glm::vec3& d, float radius, float maxT,
                         RaycastHit& hit) const override;
    bool OverlapsSphere(const geom::Sphere& s) const override;
    WorldShape Shape() const override;
    geom::Aabb WorldBounds() const override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    // The box in world space.
    geom::Obb WorldBox() const;

    bool RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const override;
    bool SphereCastShape(const glm::vec3& o, const glm::vec3& d, float radius, float maxT,
                         RaycastHit& hit) const override;
    bool OverlapsSphere(const geom::Sphere& s) const override;
    WorldShape Shape() const override;
    geom::Aabb WorldBounds() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    // Total height, the rounded ends included.
    float height = 2.0f;
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    // The capsule in world space.
    geom::Capsule WorldCapsule() const;

    bool RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const override;
    bool SphereCastShape(const glm::vec3& o, const glm::vec3& d, float radius, float maxT,
                         RaycastHit& hit) const override;
    bool OverlapsSphere(const geom::Sphere& s) const override;
    WorldShape Shape() const override;
    geom::Aabb WorldBounds() const override;
};

// A collider made of triangles (with texture coordinates for painting). Ray casts see only the
// front faces unless Physics::SetQueriesHitBackfaces(true). Contacts with other mesh colliders
// are not detected; use a primitive collider on one side.
class MeshCollider : public Collider {
public:
    // Collides with this mesh (all submeshes), following its later changes: the triangles are
    // read again whenever the mesh's version moves on (Mesh::MarkDirty). Passing the same mesh
    // again reads it at once.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mMesh; }
    // Collides with these triangles (three indices each) instead of a mesh; `uv` is empty or one per vertex.
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices, std::vector<glm::vec2> uv = {});
    int triangleCount() const;

    bool RaycastShape(const glm::vec3& o, const glm::vec3& d, float maxT, RaycastHit& hit) const override;
    bool SphereCastShape(const glm::vec3& o, const glm::vec3& d, float radius, float maxT,
                         RaycastHit& hit) const override;
    bool OverlapsSphere(const geom::Sphere& s) const override;
    WorldShape Shape() const override;
    geom::Aabb WorldBounds() const override;

    // Calls `fn(a, b, c)` with the world corners of every triangle that may touch `worldBox`;
    // `fn` returns false to stop. Used by the pair tests.
    void ForTrianglesNear(const geom::Aabb& worldBox,
                          const std::function<bool(const glm::vec3&, const glm::vec3&, const glm::vec3&)>& fn) const;

private:
    void Refresh() const;
    void FillHit(uint32_t tri, float u, float v, RaycastHit& hit) const;

    std::shared_ptr<const Mesh> mMesh;
    mutable uint64_t mMeshVersion = 0;
    mutable bool mDirty = true;
    mutable std::vector<glm::vec3> mVertices;
    mutable std::vector<uint32_t> mIndices;
    mutable std::vector<glm::vec2> mUv;
    mutable detail::MeshBvh mBvh;
    // A sphere cast's view of each vertex, worked out when a triangle first needs it: the world
    // place and when the ball first meets it (negative: never). Current when the stamp is.
    struct CastCorner {
        glm::vec3 world;
        float meets;
        uint32_t stamp;
    };
    mutable std::vector<CastCorner> mCastCorners;
    mutable uint32_t mCastStamp = 0;
};

}  // namespace engine
