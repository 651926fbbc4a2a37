// Draws a mesh with one material per submesh. Blend-shape weights are applied on the CPU before
// upload, only when they change. material() copies the shared material on first access so that
// run-time changes stay on this renderer.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace detail {
struct GpuMesh;
}

class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;  // one per submesh (the last repeats when short)
    bool visible = true;     // false: not drawn (the component and object stay active)
    bool castShadows = true;     // opaque materials only
    // A coarser stand-in drawn into the shadow map instead of `mesh`, in the same object space
    // (its submeshes use the same material slots). For small, finely tessellated parts whose
    // shadow covers a few texels: the shadow looks the same for far fewer triangles. Not used
    // while blend shapes are applied (it cannot follow them). May stay empty.
    std::shared_ptr<Mesh> shadowMesh;
    bool receiveShadows = true;
    int sortingOrder = 0;    // transparent objects with a higher order draw later (over lower ones), whatever their distance

    // The material of a slot as this renderer's own copy (made on first access and kept).
    std::shared_ptr<Material> material(int slot = 0);
    // The material of a slot as set, shared with others (nullptr when none).
    std::shared_ptr<Material> sharedMaterial(int slot = 0) const;
    // Sets slot 0 (and forgets any instance copy of it).
    void SetSharedMaterial(std::shared_ptr<Material> m, int slot = 0);
    // Same as `materials[slot] = m`, kept for readability.
    void SetMaterial(std::shared_ptr<Material> m, int slot = 0) { SetSharedMaterial(std::move(m), slot); }

    // Blend-shape weight, 0..100 (values outside are clamped); indices outside the mesh are ignored.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // True when some weight is above zero.
    bool hasBlendedShape() const;
    // Positions and normals with the weights applied (the mesh's own when all weights are zero).
    const std::vector<glm::vec3>& blendedVertices();
    const std::vector<glm::vec3>& blendedNormals();

    // World-space box around the (unblended) mesh.
    Bounds worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // Renderer internals: the GPU buffers for blended positions, refreshed when weights change.
    detail::GpuMesh* blendedGpu();
    static const std::vector<MeshRenderer*>& all();

private:
    void UpdateBlend();
    std::vector<bool> mInstanced;  // per slot: materials[slot] is this renderer's own copy
    std::vector<float> mWeights;
    std::vector<glm::vec3> mBlendedVertices, mBlendedNormals;
    uint64_t mBlendVersion = 0;   // bumped when weights change
    uint64_t mBlendedFor = 0;     // mBlendVersion the blended arrays were made for
    uint64_t mBlendedMeshVersion = 0;
    const Mesh* mBlendedMesh = nullptr;
    std::unique_ptr<detail::GpuMesh> mBlendGpu;
};

}  // namespace engine
