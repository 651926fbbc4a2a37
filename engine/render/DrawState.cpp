/*
 * Collects the values that all draws of a camera share and passes them, the material's properties
 * and the blend, cull and depth state on to GL. MakeFrameUniforms reads the main light and the
 * ambient settings once, and SetFrameUniforms copies the result into a program. It leaves the
 * shadow fields at their defaults, where strength 0 means no shadow, so a caller that wants one
 * fills them in between. ApplyState sets each state it covers outright instead of relying on what
 * the previous draw left.
 */
#include "engine/render/DrawState.h"

#include <epoxy/gl.h>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine::detail {

FrameUniforms MakeFrameUniforms(const glm::mat4& view, const glm::mat4& proj, const glm::vec3& cameraPos) {
    FrameUniforms f;
    f.view = view;
    f.proj = proj;
    f.viewProj = proj * view;
    f.cameraPos = cameraPos;
    // Without a main light the defaults stay: direction straight up and a black colour, which adds
    // no light.
    if (Light* l = Light::main()) {
        glm::vec3 d = l->direction();
        float len = glm::length(d);
        // The uniform is a unit vector pointing against the light's direction; a zero direction
        // falls back to up rather than dividing by zero.
        f.lightDir = len > 1e-6f ? -d / len : glm::vec3(0.0f, 1.0f, 0.0f);
        f.lightColor = glm::vec3(l->color) * l->intensity;
    }
    const RenderSettings& rs = RenderSettings::Get();
    float k = rs.ambientIntensity;
    if (rs.ambientMode == AmbientMode::Flat) {
        f.ambientMode = 0;
        // All three bands get the same colour, so they hold valid values in flat mode too.
        f.ambientSky = f.ambientEquator = f.ambientGround = glm::vec3(rs.ambientLight) * k;
    } else {
        f.ambientMode = 1;
        f.ambientSky = glm::vec3(rs.ambientSkyColor) * k;
        f.ambientEquator = glm::vec3(rs.ambientEquatorColor) * k;
        f.ambientGround = glm::vec3(rs.ambientGroundColor) * k;
    }
    f.time = static_cast<float>(Time::SinceStart());
    return f;
}

void SetFrameUniforms(const ShaderProgram& p, const FrameUniforms& f) {
    p.SetMat4("uView", f.view);
    p.SetMat4("uProj", f.proj);
    p.SetMat4("uViewProj", f.viewProj);
    p.SetVec3("uCameraPos", f.cameraPos);
    p.SetVec3("uLightDir", f.lightDir);
    p.SetVec3("uLightColor", f.lightColor);
    p.SetInt("uAmbientMode", f.ambientMode);
    p.SetVec3("uAmbientSky", f.ambientSky);
    p.SetVec3("uAmbientEquator", f.ambientEquator);
    p.SetVec3("uAmbientGround", f.ambientGround);
    p.SetFloat("uTime", f.time);
    // Always point the shadow sampler at its own unit: left at 0 it would clash with _MainTex.
    p.SetInt("uShadowMap", kShadowUnit);
    p.SetMat4("uShadowMatrix", f.shadowMatrix);
    p.SetFloat("uShadowStrength", f.shadowStrength);
    // Two sizes share one vec2: x is shadowTexel, y is shadowTexelWorld.
    p.SetVec2("uShadowTexel", glm::vec2(f.shadowTexel, f.shadowTexelWorld));
}

int ApplyMaterial(const ShaderProgram& p, const Material& m, int unit) {
    for (auto& [name, v] : m.floats()) p.SetFloat(name, v);
    for (auto& [name, c] : m.colors()) p.SetVec4(name, c);
    std::string st;
    for (auto& [name, slot] : m.textures()) {
        // A texture the program does not use takes no unit: of three textures from unit 0 with the
        // second unused, the others get 0 and 1, and 2 is returned.
        if (!p.Has(name)) continue;
        unsigned id = slot.texture ? slot.texture->glId() : 0;
        // White leaves a multiplied colour unchanged, and binding it keeps the sampler from
        // reading what an earlier draw left on the unit.
        if (!id) id = Texture2D::White()->glId();
        p.SetTexture(name, unit++, id);
        st.assign(name);
        st += "_ST";
        // Tiling goes in xy and offset in zw, under the texture's name plus _ST, such as
        // _MainTex_ST.
        p.SetVec4(st, glm::vec4(slot.scale, slot.offset));
    }
    std::string count;
    for (auto& [name, arr] : m.floatArrays()) {
        p.SetFloatArray(name, arr.data(), static_cast<int>(arr.size()));
        count.assign(name);
        count += "Count";
        // The shader learns the array's length from a second uniform: an array _Points of 3 also
        // sets _PointsCount to 3.
        p.SetInt(count, static_cast<int>(arr.size()));
    }
    for (auto& [name, arr] : m.colorArrays()) {
        p.SetVec4Array(name, arr.data(), static_cast<int>(arr.size()));
        count.assign(name);
        count += "Count";
        p.SetInt(count, static_cast<int>(arr.size()));
    }
    return unit;
}

void ApplyState(const ShaderSource& s, bool mirrored) {
    switch (s.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // The target's alpha is kept; only colour is added.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
    }
    ApplyCull(s.cull, mirrored);
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a later pass can draw over the same surface.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The mask also governs glClear: after a draw with depthWrite off, depth cannot be cleared
    // until the mask is turned on again.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
}

void ApplyCull(CullMode cull, bool mirrored) {
    if (cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Triangles wind clockwise seen from the front; a mirroring model matrix turns that around.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

ShaderProgram* ProgramFor(const Material& m) {
    const auto& kw = m.keywords();
    if (kw.empty()) return Shaders::Program(m.shader());
    thread_local std::vector<std::string> list;
    // Reuses the list's storage between calls; the next call on this thread overwrites its
    // contents.
    list.assign(kw.begin(), kw.end());
    return Shaders::Program(m.shader(), list);
}

}  // namespace engine::detail
