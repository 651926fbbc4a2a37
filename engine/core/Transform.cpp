/*
 * Keeps each object's pose relative to its parent and derives world values from it on request.
 * Changes to the pose or the parent end in MarkDirty, which invalidates the whole subtree;
 * localToWorldMatrix then rebuilds a stale matrix, asking the parents first. World setters convert
 * into the parent's space and go through the local setters. Changes to the hierarchy also tell the
 * scene, so that its list of roots is rebuilt.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Shared by all transforms, so a version number given out by one change is not given out again,
// even to another transform.
uint64_t gVersionCounter = 1;
}

// Goes through the whole subtree even when this transform is already dirty, because caches that
// compare versions must see each change. With the counter at 1, changing a parent with one child
// gives the parent 2 and the child 3.
void Transform::MarkDirty() {
    mDirty = true;
    mVersion = ++gVersionCounter;
    for (Transform* c : mChildren) c->MarkDirty();
}

uint64_t Transform::version() const { return mVersion; }

void Transform::SetLocalPosition(const glm::vec3& p) { mLocalPosition = p; MarkDirty(); }
// Normalized on the way in, so products of rotations do not drift away from unit length and bring
// scale into the matrix.
void Transform::SetLocalRotation(const glm::quat& r) { mLocalRotation = glm::normalize(r); MarkDirty(); }
void Transform::SetLocalScale(const glm::vec3& s) { mLocalScale = s; MarkDirty(); }

namespace {
// Euler angles in degrees applied z, then x, then y (the usual editor convention).
glm::quat FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}
glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (y * x * z order).
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first, so m[2][1] is row 1 of column 2, which holds -sin(x) for this
    // order. The clamp below keeps rounding from pushing asin out of its domain. As asin covers
    // only -90 to 90, angles may read back as another triple for the same rotation: (100, 0, 0)
    // comes back as about (80, 180, 180).
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 the y and z turns share one axis and cannot be told apart, so z is set to 0
        // and y takes both: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings negative angles into the 0 to 360 range, so -90 is reported as 270.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}
}  // namespace

glm::vec3 Transform::localEulerAngles() const { return ToEuler(mLocalRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
    if (mDirty) {
        // Applied right to left: scale, then rotation, then translation. A local position of (1,
        // 0, 0) under an unrotated parent at (10, 0, 0) with scale 2 lands at (12, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) *
                          glm::scale(glm::mat4(1.0f), mLocalScale);
        mWorld = mParent ? mParent->localToWorldMatrix() * local : local;
        mDirty = false;
    }
    return mWorld;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
// Multiplied up the parent chain on each call instead of being taken from the cached matrix, where
// scale is mixed in.
glm::quat Transform::rotation() const {
    return mParent ? glm::normalize(mParent->rotation() * mLocalRotation) : mLocalRotation;
}
// A product per axis that leaves rotation out, so it is only approximate when a rotated object
// sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return mParent ? mParent->lossyScale() * mLocalScale : mLocalScale; }

void Transform::SetPosition(const glm::vec3& worldPosition) {
    // Needs a parent matrix that can be inverted, so no axis of the parent chain may have scale 0.
    if (mParent) SetLocalPosition(glm::vec3(mParent->worldToLocalMatrix() * glm::vec4(worldPosition, 1.0f)));
    else SetLocalPosition(worldPosition);
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    if (mParent) SetLocalRotation(glm::inverse(mParent->rotation()) * worldRotation);
    else SetLocalRotation(worldRotation);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 Transform::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }
glm::vec3 Transform::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Rotation only: position and scale play no part, and the length of d is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

void Transform::Rotate(const glm::vec3& axis, float degrees, bool world) {
    // The axis may have any length except zero, which cannot be normalized.
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying on the left turns about the world axis, on the right about the object's own
    // axis.
    if (world) SetRotation(q * rotation());
    else SetLocalRotation(mLocalRotation * q);
}

void Transform::Translate(const glm::vec3& delta) { SetPosition(position() + delta); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    // Within about 2.6 degrees of the up vector the sideways axis, a cross product of the two,
    // would nearly vanish. Looking straight up with the default up vector therefore uses +z
    // instead.
    if (std::abs(glm::dot(dir, glm::normalize(upv))) > 0.999f) upv = glm::vec3(0, 0, 1);
    // quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(dir, upv));
}

// Does not mark the transform dirty; SetParent does that once, after the new parent and local
// values are in place.
void Transform::DetachFromParent() {
    if (!mParent) return;
    auto& sib = mParent->mChildren;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    mParent = nullptr;
    gameObject().scene().HierarchyChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == mParent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose has to be read before detaching, while it still follows from the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    DetachFromParent();
    mParent = parent;
    if (parent) parent->mChildren.push_back(this);
    gameObject().scene().HierarchyChanged();
    if (worldPositionStays) {
        if (parent) {
            // The fields are written directly instead of through the setters, so the subtree is
            // marked dirty once, below.
            mLocalPosition = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(wp, 1.0f));
            mLocalRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
            glm::vec3 ps = parent->lossyScale();
            // World scale 6 under a parent of scale 2 becomes local scale 3. An axis on which the
            // parent has scale 0 gets 0 instead of a division by zero.
            mLocalScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            mLocalPosition = wp;
            mLocalRotation = wr;
            mLocalScale = ws;
        }
    }
    MarkDirty();
    // Called last, so code reacting to the new parent already reads the new pose.
    mOwner.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return mChildren[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!mParent) return 0;
    auto& sib = mParent->mChildren;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!mParent) return;
    auto& sib = mParent->mChildren;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts positions with this child already taken out: moving A to 1 in A, B, C gives
    // B, A, C. Values out of range are clamped, which SetAsLastSibling relies on.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    gameObject().scene().HierarchyChanged();
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows the first child that matches each name and does not go back: if two children are called
// "a" and only the second has a "b", "a/b" finds nothing. An empty path returns this transform,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->mChildren)
            if (c->mOwner.name == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->mParent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->mParent) t = t->mParent;
    return *t;
}

}  // namespace engine
