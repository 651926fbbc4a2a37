/*
 * Keeps the list of enabled paintables and answers where a ray meets a mesh and which of its
 * triangles lie near a world box. Queries run in the mesh's local space against cached blended
 * vertices and a bounding volume tree, and each one calls Refresh first, which rebuilds the cache
 * when the mesh, its version or its blend weights changed. The tree's triangle numbers index
 * mIndices in threes, with mTriangleSubmesh and mTriangleNumber kept parallel to it. RaycastAll
 * runs the single ray cast over the whole list and keeps the nearest hit. Activation is passed on
 * to the PaintableTexture components of the same game object.
 */
#include "engine/paint/Paintable.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/physics/Geometry.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// Holds plain pointers without owning them, so each paintable has to take itself out before it
// goes.
std::vector<Paintable*>& Registry() {
    static std::vector<Paintable*> all;
    return all;
}
}  // namespace

void Paintable::Activate() {
    mActivated = true;
    for (PaintableTexture* t : textures()) t->Activate();
}

// The flag falls only after the textures are done, the reverse of Activate, so it reads true
// during both passes.
void Paintable::Deactivate() {
    for (PaintableTexture* t : textures()) t->Deactivate();
    mActivated = false;
}

std::vector<PaintableTexture*> Paintable::textures() const { return gameObject().GetComponents<PaintableTexture>(); }

MeshRenderer* Paintable::renderer() const { return gameObject().GetComponent<MeshRenderer>(); }

void Paintable::OnEnable() {
    auto& v = Registry();
    // Guards against a second entry, which would make RaycastAll test the same mesh twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    if (activateOnEnable) Activate();
}

void Paintable::OnDisable() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Erasing an entry that is already gone does nothing, so it does not matter whether OnDisable ran
// before.
void Paintable::OnDestroy() { OnDisable(); }

const std::vector<Paintable*>& Paintable::all() { return Registry(); }

void Paintable::Refresh() {
    MeshRenderer* r = renderer();
    const Mesh* mesh = r && r->mesh ? r->mesh.get() : nullptr;
    std::vector<float> weights;
    if (mesh)
        for (int i = 0; i < mesh->blendShapeCount(); ++i) weights.push_back(r->GetBlendShapeWeight(i));
    // An empty tree never counts as up to date, so a mesh without usable triangles is gathered
    // again at each call. Without a mesh the code goes on to clear the old data.
    if (mesh == mMesh && mesh && mesh->version() == mMeshVersion && weights == mWeights && !mBvh.empty()) return;
    mMesh = mesh;
    mWeights = weights;
    mVertices.clear();
    mIndices.clear();
    mTriangleSubmesh.clear();
    mTriangleNumber.clear();
    mBvh = detail::MeshBvh();
    if (!mesh) return;
    mMeshVersion = mesh->version();
    mVertices = r->blendedVertices();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->GetTriangles(s);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Triangles that point past the vertices are left out here, so the queries can index
            // mVertices without checks.
            if (tris[i] >= mVertices.size() || tris[i + 1] >= mVertices.size() || tris[i + 2] >= mVertices.size())
                continue;
            mIndices.insert(mIndices.end(), {tris[i], tris[i + 1], tris[i + 2]});
            mTriangleSubmesh.push_back(s);
            // The number within the submesh counts skipped triangles too: if the second of three
            // is left out, the kept ones are 0 and 2.
            mTriangleNumber.push_back(static_cast<uint32_t>(i / 3));
        }
    }
    if (!mIndices.empty()) mBvh.Build(mVertices, mIndices);
}

bool Paintable::Raycast(const Ray& ray, float maxDistance, PaintHit& hit) {
    Refresh();
    if (mBvh.empty()) return false;
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::mat4 inv = glm::inverse(m);
    glm::vec3 lo = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
    // Normalised in world space and deliberately not again after the transform, so t stays a world
    // distance. Under a scale of 2 the local direction has length 0.5, and t = 4 moves 2 local
    // units, which is 4 in the world.
    glm::vec3 ld = glm::mat3(inv) * glm::normalize(ray.direction);
    // Front faces in the mesh's own winding, as the renderer draws them (a mirroring transform
    // keeps them front, since the renderer turns its culling around for it).
    bool found = false;
    uint32_t bestTri = 0;
    float bestT = maxDistance, bestU = 0.0f, bestV = 0.0f;
    mBvh.Ray(lo, ld, maxDistance, 0.0f, [&](uint32_t tri, float& limit) {
        const glm::vec3& a = mVertices[mIndices[tri * 3]];
        const glm::vec3& b = mVertices[mIndices[tri * 3 + 1]];
        const glm::vec3& c = mVertices[mIndices[tri * 3 + 2]];
        float t, u, v, det;
        if (!geom::RayTriangle(lo, ld, a, b, c, limit, t, u, v, det)) return;
        if (det < 0.0f && !hitBackfaces) return;
        if (!found || t < bestT) {
            found = true;
            bestT = t;
            bestTri = tri;
            bestU = u;
            bestV = v;
            // Lowering the limit makes later triangle tests reject what lies behind this hit.
            limit = t;
        }
    });
    if (!found) return false;
    uint32_t ia = mIndices[bestTri * 3], ib = mIndices[bestTri * 3 + 1], ic = mIndices[bestTri * 3 + 2];
    // u weighs the second corner and v the third; the first gets the rest, so the three sum to 1.
    const glm::vec3 w(1.0f - bestU - bestV, bestU, bestV);
    const glm::vec3& a = mVertices[ia];
    const glm::vec3& b = mVertices[ib];
    const glm::vec3& c = mVertices[ic];
    glm::vec3 local = a * w.x + b * w.y + c * w.z;
    hit.point = glm::vec3(m * glm::vec4(local, 1.0f));
    // The flat normal of the triangle, not an interpolated one, taken to the world by the inverse
    // transpose. A triangle without area gets the reversed ray direction instead.
    glm::vec3 n = glm::transpose(glm::mat3(inv)) * glm::cross(b - a, c - a);
    n = glm::length(n) > 0.0f ? glm::normalize(n) : -glm::normalize(ray.direction);
    // Turned towards the ray's origin, which matters for back faces and mirroring transforms.
    if (glm::dot(n, ray.direction) > 0.0f) n = -n;
    hit.normal = n;
    hit.distance = glm::length(hit.point - ray.origin);
    // Counts the triangles kept by Refresh, across submeshes, so it can differ from the number
    // TrianglesNear reports.
    hit.triangle = static_cast<int>(bestTri);
    hit.paintable = this;
    hit.uv = glm::vec2(0.0f);
    // Coordinates are used only when there is one per vertex; otherwise uv stays zero.
    if (mMesh && mMesh->uv.size() == mMesh->vertices.size())
        hit.uv = mMesh->uv[ia] * w.x + mMesh->uv[ib] * w.y + mMesh->uv[ic] * w.z;
    return true;
}

Bounds Paintable::worldBounds() {
    Refresh();
    // Nothing to enclose: a box without size at the object's position.
    if (mBvh.empty()) return {transform().position(), glm::vec3(0.0f)};
    const geom::Aabb& box = mBvh.bounds();
    return Bounds::FromMinMax(box.lo, box.hi).Transformed(transform().localToWorldMatrix());
}

// Collects the triangles whose tree test meets the box, as vertex indices, and the UV rectangle
// around them (minimum in xy, maximum in zw). A negative submesh takes them all. When it returns
// false the lists are empty and rect is unchanged.
bool Paintable::TrianglesNear(const Bounds& worldBox, int submesh, std::vector<uint32_t>& indices,
                              glm::vec4& rect, std::vector<uint32_t>* numbers) {
    indices.clear();
    if (numbers) numbers->clear();
    Refresh();
    if (mBvh.empty() || !mMesh || mMesh->uv.size() != mMesh->vertices.size()) return false;
    // The world box as a box in the mesh's own space (around its eight corners).
    glm::mat4 inv = transform().worldToLocalMatrix();
    // Under rotation this box is larger than the original, about 1.41 times as wide for a cube
    // turned by 45 degrees, so triangles the world box does not touch may be included.
    Bounds local = worldBox.Transformed(inv);
    geom::Aabb box{local.min(), local.max()};
    // Starts inside out, so the first coordinate sets both ends.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    mBvh.Overlapping(box, [&](uint32_t tri) {
        if (submesh >= 0 && mTriangleSubmesh[tri] != submesh) return true;
        if (numbers) numbers->push_back(mTriangleNumber[tri]);
        for (int k = 0; k < 3; ++k) {
            indices.push_back(mIndices[tri * 3 + k]);
            glm::vec2 uv = mMesh->uv[mIndices[tri * 3 + k]];
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
        any = true;
        return true;
    });
    if (any) rect = glm::vec4(lo, hi);
    return any;
}

bool Paintable::RaycastAll(const Ray& ray, float maxDistance, int layerMask, PaintHit& hit) {
    bool found = false;
    float best = maxDistance;
    // A copy: a ray cast may not change the list, but a paintable may be destroyed meanwhile.
    std::vector<Paintable*> list = Registry();
    for (Paintable* p : list) {
        // The mask holds one bit per layer: layer 3 passes when bit value 8 is set.
        if (!p->isActiveAndEnabled() || !(layerMask & (1 << p->gameObject().layer))) continue;
        MeshRenderer* r = p->renderer();
        if (!r || !r->isActiveAndEnabled() || !r->visible) continue;  // what is not drawn is not hit
        PaintHit h;
        // The best distance so far is the limit for the next mesh. Each cast fills its own h, so a
        // farther result cannot overwrite `hit`, and of two equal distances the first stays.
        if (p->Raycast(ray, best, h) && (!found || h.distance < best)) {
            found = true;
            best = h.distance;
            hit = h;
        }
    }
    return found;
}

}  // namespace engine
