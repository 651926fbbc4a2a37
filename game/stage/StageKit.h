// Helpers the stage builders share: a mesh part under a parent with its pose, meshes kept for
// the whole process (the toolkit's shapes are made once and shared by every run), and a soft
// contact shadow under an object. Building code only; nothing here runs per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace StageKit {

// An empty object under `parent` at a local pose (Euler degrees).
engine::GameObject& Node(const std::string& name, engine::Transform* parent, glm::vec3 position = glm::vec3(0.0f),
                         glm::vec3 euler = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));
// An object with a mesh renderer showing `mesh` with `material`.
engine::GameObject& Part(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, glm::vec3 position = glm::vec3(0.0f),
                         glm::vec3 euler = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));
// The renderer of a part made by Part.
engine::MeshRenderer* RendererOf(engine::GameObject& part);
// A mesh made by `make` on the first call with this key in this process, then shared.
std::shared_ptr<engine::Mesh> Shared(const std::string& key, const std::function<engine::Mesh()>& make);
// Small, finely rounded parts cast their shadow from a coarser stand-in (MeshRenderer::shadowMesh):
// such a shadow covers a few texels of the shadow map, where a dozen sides draw the same outline
// as the view's thirty, for a fraction of the triangles the driver queues.
inline constexpr int kShadowSegments = 12;
// Makes `standIn` (in the part's mesh space) what the part casts its shadow from.
engine::GameObject& ShadowFrom(engine::GameObject& part, std::shared_ptr<engine::Mesh> standIn);
// The stand-in of a sphere of that radius (shared like Shared's meshes).
std::shared_ptr<engine::Mesh> SphereShadow(float radius);
// A flat soft shadow on the floor under an object (size in metres along x and z).
engine::GameObject& ContactShadow(engine::Transform* parent, glm::vec3 position, glm::vec2 size);

}  // namespace StageKit
