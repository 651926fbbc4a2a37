/*
 * Creates scene objects with a local pose and hands out meshes from a cache that lives as long as
 * the process. Part adds a renderer to what Node makes, and both shadow helpers get their mesh
 * through Shared.
 */
#include "game/stage/StageKit.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/SalonAssets.h"

namespace StageKit {

engine::GameObject& Node(const std::string& name, engine::Transform* parent, glm::vec3 position, glm::vec3 euler,
                         glm::vec3 scale) {
    engine::GameObject& go = engine::CreateGameObject(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    return go;
}

engine::GameObject& Part(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 euler,
                         glm::vec3 scale) {
    engine::GameObject& go = Node(name, parent, position, euler, scale);
    go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

engine::MeshRenderer* RendererOf(engine::GameObject& part) { return part.GetComponent<engine::MeshRenderer>(); }

// The key alone decides the result: on a hit `make` is not called, so every parameter that changes
// the shape must be in the key. Users hold the same mesh object, so altering it alters it for all.
std::shared_ptr<engine::Mesh> Shared(const std::string& key, const std::function<engine::Mesh()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<engine::Mesh>(make());
    mesh->name = key;
    cache[key] = mesh;
    return mesh;
}

engine::GameObject& ShadowFrom(engine::GameObject& part, std::shared_ptr<engine::Mesh> standIn) {
    if (auto* r = RendererOf(part)) r->shadowMesh = std::move(standIn);
    return part;
}

std::shared_ptr<engine::Mesh> SphereShadow(float radius) {
    // std::to_string keeps six decimals: 0.05 gives "sphere_shadow_0.050000", and radii that
    // differ only beyond that share one mesh.
    return Shared("sphere_shadow_" + std::to_string(radius), [radius] {
        return engine::ProceduralMesh::Sphere({.radius = radius, .segments = kShadowSegments, .rings = 8});
    });
}

engine::GameObject& ContactShadow(engine::Transform* parent, glm::vec3 position, glm::vec2 size) {
    auto mesh = Shared("contact_shadow", [] { return engine::ProceduralMesh::Plane({.size = {1.0f, 1.0f}}); });
    // The plane measures 1 by 1, so the scale is the size in metres. The 4 mm lift keeps it from
    // flickering against the floor.
    auto& go = Part("shadow", parent, mesh, SalonAssets::ContactShadow(), position + glm::vec3(0, 0.004f, 0), {},
                    {size.x, 1.0f, size.y});
    return go;
}

}  // namespace StageKit
