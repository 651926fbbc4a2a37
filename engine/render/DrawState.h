// Internal to the render layer: GL state and uniform plumbing shared by the renderer and the
// immediate drawing helpers.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Shader.h"

namespace engine {
class Material;
}

namespace engine::detail {

// What every draw of one camera shares.
struct FrameUniforms {
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 lightDir{0.0f, 1.0f, 0.0f};
    glm::vec3 lightColor{0.0f};
    int ambientMode = 1;
    glm::vec3 ambientSky{0.5f}, ambientEquator{0.5f}, ambientGround{0.5f};
    float time = 0.0f;
    // Key-light shadow: world to shadow-map coordinates (0..1), strength (0: none) and the
    // world size of one shadow-map texel.
    glm::mat4 shadowMatrix{1.0f};
    float shadowStrength = 0.0f;
    float shadowTexelWorld = 0.0f;
    float shadowTexel = 1.0f / 2048.0f;
};
// The texture unit the shadow map is bound to (material textures use the units below it).
constexpr int kShadowUnit = 15;
// The uniforms of the run's lights and ambient settings, for a camera's matrices.
FrameUniforms MakeFrameUniforms(const glm::mat4& view, const glm::mat4& proj, const glm::vec3& cameraPos);
void SetFrameUniforms(const ShaderProgram& p, const FrameUniforms& f);
// Sets the material's properties as uniforms; textures from unit `firstUnit` on. Returns the next free unit.
int ApplyMaterial(const ShaderProgram& p, const Material& m, int firstUnit = 0);
// Fixed-function state of a shader. `mirrored`: the model matrix flips handedness.
void ApplyState(const ShaderSource& s, bool mirrored);
// Face culling alone (part of ApplyState).
void ApplyCull(CullMode cull, bool mirrored);
// The program of a material's shader and keywords (nullptr when it cannot be built).
ShaderProgram* ProgramFor(const Material& m);

}  // namespace engine::detail
