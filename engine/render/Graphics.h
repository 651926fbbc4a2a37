// Immediate drawing helpers for other layers (painting, fluids, thumbnails): full-surface draws
// through a material into a render texture, and drawing one mesh with a material now. They use
// the current GL context and leave the target bound; call them inside OnRender or a test with GL.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Material;
class Mesh;
class RenderTexture;
class Texture;

namespace Graphics {
// Draws a full-surface triangle into `dest` (nullptr: the bound framebuffer) with the material's
// shader, `source` bound as "_MainTex" (when given). A material of nullptr copies the source.
// Full-surface shaders get vec2 vUV (0..1, v = 0 at the bottom) in the fragment stage from the
// built-in vertex stage when their vertex source is empty, and vec4 uTexelSize (1/w, 1/h, w, h
// of `dest`). The previous framebuffer and viewport are restored. False when nothing was drawn.
bool Blit(Texture* source, RenderTexture* dest, const Material* material = nullptr);
// Draws one submesh now with the given matrices into the bound framebuffer.
bool DrawMeshNow(const Mesh& mesh, const glm::mat4& model, const Material& material, const glm::mat4& view,
                 const glm::mat4& proj, int submesh = 0);
// Logs any pending GL errors under `where`; true when there were none.
bool CheckErrors(const char* where);
}  // namespace Graphics

}  // namespace engine
