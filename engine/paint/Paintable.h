// A paintable mesh: the component that makes the MeshRenderer on its object paintable. It finds
// the PaintableTexture components of its object, activates them (Activate, or on the first paint),
// and answers ray casts against the mesh as it is drawn (blend shapes included) so that hitters
// need no collider. Hitters and painters find paintables through Paintable::all().
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/paint/PaintTypes.h"
#include "engine/physics/MeshBvh.h"
#include "engine/render/Mesh.h"
#include "engine/render/Ray.h"

namespace engine {

class MeshRenderer;
class PaintableTexture;

class Paintable : public Component {
public:
    // Activate the textures as soon as the component is enabled (otherwise on Activate or first paint).
    bool activateOnEnable = false;
    // Ray casts also see triangles facing away from the ray.
    bool hitBackfaces = false;

    // Creates every paintable texture of the object (a texture already active is left as it is).
    void Activate();
    // Puts the material textures back and frees the GPU textures.
    void Deactivate();
    // True once Activate (or a first paint) ran.
    bool activated() const { return mActivated; }
    // The PaintableTexture components of this object.
    std::vector<PaintableTexture*> textures() const;
    // The MeshRenderer painted (nullptr when the object has none).
    MeshRenderer* renderer() const;

    // The nearest front-facing triangle of the drawn mesh the ray reaches within maxDistance.
    bool Raycast(const Ray& ray, float maxDistance, PaintHit& hit);
    // The world box around the mesh as drawn (blend shapes included).
    Bounds worldBounds();
    // The triangles of a submesh (-1: every submesh) whose boxes touch a world box: their vertex
    // indices (three each) and the texture-coordinate rectangle around them (min u, min v, max u,
    // max v). False when none does. `numbers`, when given, gets each one's triangle number within
    // its submesh (the same order).
    bool TrianglesNear(const Bounds& worldBox, int submesh, std::vector<uint32_t>& indices, glm::vec4& uvRect,
                       std::vector<uint32_t>* numbers = nullptr);

    // Every enabled paintable, in the order they were enabled.
    static const std::vector<Paintable*>& all();
    // The nearest hit of the ray on any enabled paintable whose object layer is in layerMask and
    // whose renderer is drawn (enabled and visible).
    static bool RaycastAll(const Ray& ray, float maxDistance, int layerMask, PaintHit& hit);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PaintableTexture;
    // Rebuilds the triangle tree when the mesh or its blend weights changed.
    void Refresh();

    bool mActivated = false;
    const Mesh* mMesh = nullptr;
    uint64_t mMeshVersion = 0;
    std::vector<float> mWeights;
    std::vector<glm::vec3> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<int> mTriangleSubmesh;
    std::vector<uint32_t> mTriangleNumber;  // within its submesh
    detail::MeshBvh mBvh;
};

}  // namespace engine
