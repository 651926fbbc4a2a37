// Position, rotation and scale of a game object, relative to its parent, and the hierarchy.
// World values are derived on demand and cached until this or a parent changes.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : mOwner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return mOwner; }

    // Local values (relative to the parent).
    const glm::vec3& localPosition() const { return mLocalPosition; }
    const glm::quat& localRotation() const { return mLocalRotation; }
    const glm::vec3& localScale() const { return mLocalScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    // Local rotation as Euler angles in degrees (x, then y, then z as in the usual editor order).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& worldPosition);
    void SetRotation(const glm::quat& worldRotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    // Axes of the object in world space (forward is +z, up +y, right +x).
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    // Matrices from local to world space and back.
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;

    // Turns the object by `degrees` about `axis` (in world space when `world`, else local).
    void Rotate(const glm::vec3& axis, float degrees, bool world = false);
    // Moves the object by `delta` in world space.
    void Translate(const glm::vec3& delta);
    // Turns the object so that forward points at `target`.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return mParent; }
    // Moves under `parent` (nullptr: the scene root). Keeps the world pose when `worldPositionStays`.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return mChildren; }
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* GetChild(int index) const;
    // Index among the parent's children.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name, or by a path of names separated by '/', active or not; nullptr when absent.
    Transform* Find(std::string_view path) const;
    // True when this is `other` or below it.
    bool IsChildOf(const Transform& other) const;
    // The top of this hierarchy.
    Transform& root();

    // Bumped on every change to this transform or a parent (renderers use it to cache).
    uint64_t version() const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void DetachFromParent();

    GameObject& mOwner;
    glm::vec3 mLocalPosition{0.0f};
    glm::quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mLocalScale{1.0f};
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    mutable glm::mat4 mWorld{1.0f};
    mutable bool mDirty = true;
    uint64_t mVersion = 0;
};

}  // namespace engine
