/*
 * Draws at once into a framebuffer, either a full-surface triangle or one submesh, outside any
 * render queue. Both paths look up the material's shader and program first and give up before
 * drawing if either is absent. They then set the uniforms, apply the fixed-function state, draw,
 * and turn depth writes back on for whoever draws next.
 */
#include "engine/render/Graphics.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/render/DrawState.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::Graphics {

namespace {
// An empty vertex array: core profiles need one bound to draw the full-surface triangle.
struct BlitVao {
    unsigned vao = 0;
    uint64_t context = 0;
    ~BlitVao() {
        if (vao && gl::Alive(context)) glDeleteVertexArrays(1, &vao);
    }
};
int gErrorLines = 0;
}  // namespace

// GL keeps errors pending until they are read, so `where` tells where they were noticed, not
// always where they arose. The loop is capped at 16 in case glGetError never runs dry. Past 50
// logged lines the result is still false, just silent.
bool CheckErrors(const char* where) {
    if (!gl::Current()) return true;
    bool clean = true;
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        clean = false;
        // A broken state tends to repeat every frame; a few lines say enough.
        if (gErrorLines < 50) {
            ++gErrorLines;
            Log::Write(std::string("GL: error 0x") + [&] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04x", e);
                return std::string(buf);
            }() + " in " + where);
        }
    }
    return clean;
}

bool Blit(Texture* source, RenderTexture* dest, const Material* material) {
    uint64_t ctx = gl::Current();
    if (!ctx) return false;
    // Sampling a texture while drawing into it is undefined in GL.
    if (source && dest && static_cast<Texture*>(dest) == source) {
        Log::Write("Graphics: Blit from a render texture into itself is not allowed");
        return false;
    }
    static const Material kCopy("Hidden/Blit");
    const Material& m = material ? *material : kCopy;
    const ShaderSource* src = Shaders::Find(m.shader());
    ShaderProgram* prog = src ? detail::ProgramFor(m) : nullptr;
    if (!prog) return false;
    // Read before dest->Bind(), which replaces both.
    GLint prevFbo = 0, vp[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevFbo);
    glGetIntegerv(GL_VIEWPORT, vp);
    if (dest && !dest->Bind()) return false;

    BlitVao& v = Single<BlitVao>::Get();
    if (!v.vao || !gl::Alive(v.context)) {
        glGenVertexArrays(1, &v.vao);
        v.context = ctx;
    }
    prog->Use();
    int unit = detail::ApplyMaterial(*prog, m, 1);
    (void)unit;
    // Set after ApplyMaterial so that the source, with scale 1 and offset 0, has the last word
    // over the material's own "_MainTex" slot. A source without a GL name samples white.
    if (source) {
        unsigned id = source->glId();
        prog->SetTexture("_MainTex", 0, id ? id : Texture2D::White()->glId());
        prog->SetVec4("_MainTex_ST", glm::vec4(1, 1, 0, 0));
    }
    if (dest) prog->SetVec4("uTexelSize", glm::vec4(1.0f / dest->width(), 1.0f / dest->height(), dest->width(),
                                                    dest->height()));
    // Works on a copy so the registered shader keeps its own state; its remaining settings, such
    // as blending, still apply.
    ShaderSource state = *src;
    state.depthTest = false;
    state.depthWrite = false;
    state.cull = CullMode::Off;
    detail::ApplyState(state, false);
    glBindVertexArray(v.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off would make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
    if (dest) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
        glViewport(vp[0], vp[1], vp[2], vp[3]);
    }
    return CheckErrors("Graphics::Blit");
}

bool DrawMeshNow(const Mesh& mesh, const glm::mat4& model, const Material& material, const glm::mat4& view,
                 const glm::mat4& proj, int submesh) {
    if (!gl::Current()) return false;
    const ShaderSource* src = Shaders::Find(material.shader());
    ShaderProgram* prog = src ? detail::ProgramFor(material) : nullptr;
    if (!prog) return false;
    detail::GpuMesh* gpu = detail::PrepareMesh(mesh);
    if (!gpu) return false;
    // The last column of the inverse view matrix is the camera's world position.
    glm::mat4 inv = glm::inverse(view);
    prog->Use();
    detail::SetFrameUniforms(*prog, detail::MakeFrameUniforms(view, proj, glm::vec3(inv[3])));
    detail::ApplyMaterial(*prog, material);
    const glm::mat3 m3(model);
    const float det = glm::determinant(m3);
    prog->SetMat4("uModel", model);
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 scales
    // a normal's x by 0.5. A model flattened to zero volume has no inverse, so its plain matrix is
    // used.
    prog->SetMat3("uNormalMatrix", std::abs(det) > 1e-20f ? glm::transpose(glm::inverse(m3)) : m3);
    // A negative determinant means the model mirrors, as scale (-1,1,1) does, which reverses
    // triangle winding.
    detail::ApplyState(*src, det < 0.0f);
    bool drawn = gpu->Draw(submesh);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return drawn;
}

}  // namespace engine::Graphics
