/*
 * Holds what one object draws: a mesh, a material per slot and blend shape weights, with enabled
 * renderers listed in a process-wide registry of plain pointers. Weight changes raise
 * mBlendVersion; UpdateBlend compares it with the version last blended and refreshes the CPU
 * arrays, and blendedGpu then brings the GPU copy up to date from those arrays. While no weight is
 * above zero, the mesh's own data and buffers are used directly.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/GpuMesh.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& RendererRegistry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
void Unregister(MeshRenderer* r) {
    auto& v = RendererRegistry();
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}
}  // namespace

MeshRenderer::MeshRenderer() = default;

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
    // A null material leaves the list empty, and material() then creates a "Lit" one on demand.
    if (mat) materials.push_back(std::move(mat));
}

MeshRenderer::~MeshRenderer() { Unregister(this); }

void MeshRenderer::OnEnable() {
    auto& v = RendererRegistry();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void MeshRenderer::OnDisable() { Unregister(this); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return RendererRegistry(); }

// Clones the slot's material on first access, so changes through the result do not reach other
// users of the shared one. Missing slots repeat the last material: asking for slot 2 when one
// exists makes three entries, of which only slot 2 is cloned.
std::shared_ptr<Material> MeshRenderer::material(int slot) {
    if (slot < 0) return nullptr;
    if (slot >= static_cast<int>(materials.size())) {
        if (materials.empty()) materials.push_back(std::make_shared<Material>("Lit"));
        while (static_cast<int>(materials.size()) <= slot) materials.push_back(materials.back());
    }
    // The materials list can grow elsewhere, so the flags catch up here; new slots start as not
    // yet cloned.
    if (mInstanced.size() < materials.size()) mInstanced.resize(materials.size(), false);
    if (!mInstanced[slot] || !materials[slot]) {
        materials[slot] = materials[slot] ? materials[slot]->Clone() : std::make_shared<Material>("Lit");
        // The search stops the suffix from doubling when the source is itself an instance; unnamed
        // materials stay unnamed.
        if (!materials[slot]->name.empty() && materials[slot]->name.find(" (Instance)") == std::string::npos)
            materials[slot]->name += " (Instance)";
        mInstanced[slot] = true;
    }
    return materials[slot];
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(materials.size())) return nullptr;
    return materials[slot];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(materials.size())) materials.resize(slot + 1);
    materials[slot] = std::move(m);
    // Clearing the flag makes the next material() call clone the new material instead of handing
    // out the shared one.
    if (slot < static_cast<int>(mInstanced.size())) mInstanced[slot] = false;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!mesh || index < 0 || index >= mesh->blendShapeCount()) return;
    weight = std::clamp(weight, 0.0f, 100.0f);
    if (static_cast<int>(mWeights.size()) <= index) mWeights.resize(index + 1, 0.0f);
    // An unchanged weight must not raise the version, or the mesh would be blended and uploaded
    // again for nothing.
    if (mWeights[index] == weight) return;
    mWeights[index] = weight;
    ++mBlendVersion;
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(mWeights.size())) return 0.0f;
    return mWeights[index];
}

bool MeshRenderer::hasBlendedShape() const {
    if (!mesh || mesh->blendShapeCount() == 0) return false;
    // Weights can outnumber the shapes after the mesh is swapped, so those past the current mesh's
    // count are ignored.
    for (size_t i = 0; i < mWeights.size() && static_cast<int>(i) < mesh->blendShapeCount(); ++i)
        if (mWeights[i] > 0.0f) return true;
    return false;
}

void MeshRenderer::UpdateBlend() {
    if (!mesh) return;
    // The blend is reused only while mesh, weights, mesh version and vertex count all match; edits
    // that keep the vertex count need MarkDirty() to be noticed.
    if (mBlendedMesh == mesh.get() && mBlendedFor == mBlendVersion && mBlendedMeshVersion == mesh->version() &&
        mBlendedVertices.size() == mesh->vertices.size())
        return;
    mesh->ApplyBlendShapes(mWeights, mBlendedVertices, mBlendedNormals);
    mBlendedMesh = mesh.get();
    mBlendedFor = mBlendVersion;
    mBlendedMeshVersion = mesh->version();
}

const std::vector<glm::vec3>& MeshRenderer::blendedVertices() {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<glm::vec3> kEmpty;
    if (!mesh) return kEmpty;
    if (!hasBlendedShape()) return mesh->vertices;
    UpdateBlend();
    return mBlendedVertices;
}

const std::vector<glm::vec3>& MeshRenderer::blendedNormals() {
    static const std::vector<glm::vec3> kEmpty;
    if (!mesh) return kEmpty;
    if (!hasBlendedShape()) return mesh->normals;
    UpdateBlend();
    return mBlendedNormals;
}

detail::GpuMesh* MeshRenderer::blendedGpu() {
    if (!mesh) return nullptr;
    if (!hasBlendedShape()) return detail::PrepareMesh(*mesh);
    // Must come first: the uploads below read the blended arrays and record mBlendedFor as their
    // version.
    UpdateBlend();
    if (!mBlendGpu) mBlendGpu = std::make_unique<detail::GpuMesh>();
    detail::GpuMesh& g = *mBlendGpu;
    // Mesh versions are unique over all meshes, so an equal version also means the same mesh. A
    // new mesh, changed data or a lost context needs a full upload; moving a weight from 50 to 60
    // sends only positions and normals.
    const bool sameMesh = g.Valid() && g.version == mesh->version() && g.vertexCount == mesh->vertexCount();
    if (!sameMesh) {
        if (!g.Upload(*mesh, &mBlendedVertices, &mBlendedNormals)) return nullptr;
        g.blendVersion = mBlendedFor;
    } else if (g.blendVersion != mBlendedFor) {
        g.UpdatePositions(mBlendedVertices, mBlendedNormals);
        g.blendVersion = mBlendedFor;
    }
    return &g;
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the result is a zero-size box at the object's position.
    if (!mesh) return {transform().position(), glm::vec3(0.0f)};
    return mesh->bounds.Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
