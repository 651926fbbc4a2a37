// The built-in shaders: "Lit" (one warm key light, flat or three-colour ambient, glossy
// specular, metallic, main texture with scale/offset, optional detail map, vertex colours),
// "LitTransparent", "LitDoubleSided", "Unlit", "UnlitTransparent" and the particle shaders.
// Lighting is done in linear space and written out gamma-encoded; unlit colours pass through.
#include <map>
#include <string>

#include "engine/render/Shader.h"

namespace engine::detail {

namespace {

// Shared by the lit and unlit mesh shaders. None of these texts has a #version line, because
// RegisterBuiltinShaders puts defines in front of some of them and GLSL wants #version before
// everything else. Each _ST vector holds scale in xy and offset in zw: with _MainTex_ST (2, 2,
// 0.5, 0), aUV (0.25, 0.5) becomes vUV (1, 1). vUV0 keeps the raw coordinates for the dissolve
// sweep, which must not move with the tiling. The normal is not normalized here, as interpolation
// would shorten it again; the lit fragment stage does that.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
uniform vec4 _DetailAlbedoMap_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec2 vUV2;
out vec4 vColor;
out vec2 vUV0;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vUV0 = aUV;
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vUV2 = aUV * _DetailAlbedoMap_ST.xy + _DetailAlbedoMap_ST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _DetailAlbedoMap;
uniform float _Metallic;
uniform float _Glossiness;
uniform float _Alpha;
uniform vec4 _EmissionColor;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform int uAmbientMode;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;  // x: one texel in shadow-map coordinates, y: its size in world units
#ifdef NS_DISSOLVE
in vec2 vUV0;
uniform float _Amount;            // 1: nothing shown, 0: all shown
uniform sampler2D _StencilAlpha;  // where the layer may show (red channel)
uniform vec4 _StencilAlpha_ST;
uniform vec4 _Color2;             // with alpha > 0: the colour at the far end of the v axis
#endif

// How much key light reaches this point (1 lit, lower in shadow), softened by a 12-tap disc.
float KeyLightVisibility(vec3 n, float ndl) {
    if (uShadowStrength <= 0.0) return 1.0;
    // Push the lookup off the surface along the normal (more at grazing light) against acne.
    vec3 p = vWorldPos + n * uShadowTexel.y * (1.5 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0)));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    s.xyz /= s.w;
    if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    const vec2 taps[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
        vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
        vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
    float lit = 0.0;
    float radius = 2.5 * uShadowTexel.x;
    for (int i = 0; i < 12; ++i) lit += texture(uShadowMap, vec3(s.xy + taps[i] * radius, s.z));
    lit /= 12.0;
    return mix(1.0, lit, uShadowStrength);
}

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToGamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// Ambient light arriving from direction d: one colour, or sky / equator / ground by height.
vec3 Ambient(vec3 d) {
    if (uAmbientMode == 0) return ToLinear(uAmbientSky);
    float up = clamp(d.y, -1.0, 1.0);
    vec3 sky = ToLinear(uAmbientSky), eq = ToLinear(uAmbientEquator), ground = ToLinear(uAmbientGround);
    return up >= 0.0 ? mix(eq, sky, smoothstep(0.0, 1.0, up)) : mix(eq, ground, smoothstep(0.0, 1.0, -up));
}

void main() {
    vec4 albedo = texture(_MainTex, vUV) * _Color * vColor;
#ifdef NS_DISSOLVE
    // The layer shows through its mask and sweeps in along v as _Amount falls from 1 to 0.
    if (_Color2.a > 0.0) albedo.rgb = mix(albedo.rgb, _Color2.rgb * texture(_MainTex, vUV).rgb, clamp(vUV0.y, 0.0, 1.0));
    float reveal = (1.0 - clamp(_Amount, 0.0, 1.0)) * 1.15;
    float cover = smoothstep(vUV0.y - 0.15, vUV0.y, reveal);
    albedo.a *= texture(_StencilAlpha, vUV0 * _StencilAlpha_ST.xy + _StencilAlpha_ST.zw).r * cover;
#endif
#ifdef _DETAIL_MULX2
    albedo.rgb *= texture(_DetailAlbedoMap, vUV2).rgb * 2.0;
#endif
    vec3 base = ToLinear(albedo.rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 l = uLightDir;
    float gloss = clamp(_Glossiness, 0.0, 1.0);
    float metal = clamp(_Metallic, 0.0, 1.0);

    // Lambert with a little wrap: a soft terminator reads as friendlier, painted light.
    float ndl = dot(n, l);
    float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);

    // Two highlight lobes, as glossy candy-like surfaces show them: a soft broad sheen and a
    // crisp glint inside it. Glossiness tightens and brightens both; metals tint them.
    vec3 h = normalize(l + v);
    float ndh = max(dot(n, h), 0.0);
    float ndv = max(dot(n, v), 1e-4);
    float power = exp2(2.0 + 5.0 * gloss);
    vec3 f0 = mix(vec3(0.04), base, metal);
    vec3 specTint = mix(vec3(1.0), base, metal);
    float fresnelL = 0.7 + 0.3 * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    float lobes = pow(ndh, power) * (0.1 + 0.5 * gloss * gloss) + pow(ndh, power * 6.0) * 0.9 * gloss * gloss;
    vec3 specular = specTint * lobes * fresnelL * smoothstep(0.0, 0.2, ndl) * mix(1.0, 1.6, metal);

    // A soft reflection of the ambient gradient, stronger at grazing angles (the glossy sheen).
    vec3 r = reflect(-v, n);
    vec3 fresnelV = f0 + (max(vec3(gloss * 0.6), f0) - f0) * pow(1.0 - ndv, 4.0);
    vec3 reflection = Ambient(r) * (fresnelV + f0 * metal * 2.0) * (0.3 + 0.7 * gloss);

    float visible = KeyLightVisibility(n, ndl);
    vec3 diffuseColor = base * (1.0 - metal * 0.85);
    vec3 color = diffuseColor * (Ambient(n) + uLightColor * diffuse * visible) + specular * uLightColor * visible + reflection;
    color += ToLinear(_EmissionColor.rgb);
    // Soft shoulder so bright highlights roll off instead of clipping hard.
    color = color / (1.0 + max(color - 0.8, 0.0) * 0.6);
#ifdef NS_TRANSPARENT
    fragColor = vec4(ToGamma(color), clamp(albedo.a * _Alpha, 0.0, 1.0));
#else
    fragColor = vec4(ToGamma(color), 1.0);
#endif
}
)";

// No light and no gamma step: the product of texture, tint and vertex colour is written as it is.
// The detail map is doubled, so a mid value of 0.5 leaves the colour unchanged, darker texels
// darken and brighter ones brighten. Without NS_TRANSPARENT alpha is forced to 1, so alpha in the
// texture or tint has no effect.
const char* kUnlitFragment = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _DetailAlbedoMap;
uniform float _Alpha;
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
#ifdef _DETAIL_MULX2
    c.rgb *= texture(_DetailAlbedoMap, vUV2).rgb * 2.0;
#endif
#ifdef NS_TRANSPARENT
    fragColor = vec4(c.rgb, clamp(c.a * _Alpha, 0.0, 1.0));
#else
    fragColor = vec4(c.rgb, 1.0);
#endif
}
)";

// Depth only, from the key light.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";
// Nothing is written to colour; the depth that rasterization produces is the whole result.
const char* kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Particles: aPosition is the centre, aNormal.xy the corner offset (world units), aNormal.z the
// rotation in radians; the quad is turned to face the camera here.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 centre = uView * vec4(aPosition, 1.0);
    float c = cos(aNormal.z), s = sin(aNormal.z);
    vec2 corner = vec2(c * aNormal.x - s * aNormal.y, s * aNormal.x + c * aNormal.y);
    gl_Position = uProj * (centre + vec4(corner, 0.0, 0.0));
    vUV = aUV;
    vColor = aColor;
}
)";

const char* kParticleFragment = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform float _Shape;
uniform vec4 _Color;
void main() {
    vec2 p = vUV * 2.0 - 1.0;
    float a;
    if (_Shape < 0.5) {
        // Soft round glow.
        float r2 = dot(p, p);
        a = r2 >= 1.0 ? 0.0 : (1.0 - r2) * (1.0 - r2);
    } else if (_Shape < 1.5) {
        // Four-point sparkle: a bright core and two thin crossing rays.
        float r2 = dot(p, p);
        float core = exp(-r2 * 10.0);
        float rayX = exp(-abs(p.y) * 24.0) * max(1.0 - abs(p.x), 0.0);
        float rayY = exp(-abs(p.x) * 24.0) * max(1.0 - abs(p.y), 0.0);
        a = clamp(core + rayX + rayY, 0.0, 1.0);
    } else {
        // Confetti flake: a small rounded rectangle with an anti-aliased edge.
        vec2 q = abs(p) - vec2(0.8, 0.45);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.12;
        float w = max(fwidth(d), 1e-4);
        a = 1.0 - smoothstep(-w, w, d);
    }
    vec4 c = vColor * _Color;
    fragColor = vec4(c.rgb, c.a * a);
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give p (0,0), (2,0) and (0,2), hence positions
// (-1,-1), (3,-1) and (-1,3). That single triangle covers the whole target, and the part on screen
// has vUV running from 0 to 1 with v = 0 at the bottom.
const char* kBlitVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With a white _Color this is a plain copy, alpha included; no gamma conversion takes place.
const char* kBlitFragment = R"(
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vUV) * _Color; }
)";

// The names must match the uniforms in kLitFragment letter for letter. Every default is held as
// four numbers; a Float uses only the first, so _Glossiness starts at 0.5. The black
// _EmissionColor adds nothing to the lit sum.
std::vector<ShaderProperty> LitProperties() {
    using K = ShaderProperty::Kind;
    return {
        {K::Color, "_Color", {1, 1, 1, 1}},
        {K::Texture, "_MainTex", {}},
        {K::Texture, "_DetailAlbedoMap", {}},
        {K::Float, "_Metallic", {0, 0, 0, 0}},
        {K::Float, "_Glossiness", {0.5f, 0, 0, 0}},
        {K::Float, "_Alpha", {1, 0, 0, 0}},
        {K::Color, "_EmissionColor", {0, 0, 0, 1}},
    };
}

// Leaves out metal, gloss and emission, which kUnlitFragment has no uniforms for.
std::vector<ShaderProperty> UnlitProperties() {
    using K = ShaderProperty::Kind;
    return {
        {K::Color, "_Color", {1, 1, 1, 1}},
        {K::Texture, "_MainTex", {}},
        {K::Texture, "_DetailAlbedoMap", {}},
        {K::Float, "_Alpha", {1, 0, 0, 0}},
    };
}

}  // namespace

// Builds each variant by copying a finished entry and changing what differs, so the order matters:
// a setting changed on a base after the copy does not reach the variant. An entry already in the
// map under one of these names is replaced.
void RegisterBuiltinShaders(std::map<std::string, ShaderSource, std::less<>>& out) {
    // The newline ends the directive; without it a second define put after this one would become
    // part of the first.
    const std::string transparentDefine = "#define NS_TRANSPARENT 1\n";
    ShaderSource lit{kMeshVertex, kLitFragment};
    lit.properties = LitProperties();
    out["Lit"] = lit;
    // A second name for the same shader, stored as its own copy.
    out["Standard"] = lit;

    ShaderSource litTwoSided = lit;
    // Both sides are drawn, and the fragment stage turns the normal round on back faces so they
    // are lit from their own side.
    litTwoSided.cull = CullMode::Off;
    out["LitDoubleSided"] = litTwoSided;

    ShaderSource litTransparent = lit;
    // The define must come before the text, as it selects the output branch that writes albedo.a *
    // _Alpha instead of 1.
    litTransparent.fragment = transparentDefine + kLitFragment;
    litTransparent.blend = BlendMode::Alpha;
    // If a see-through surface wrote depth, surfaces behind it that are drawn later would fail the
    // depth test and vanish instead of showing through.
    litTransparent.depthWrite = false;
    litTransparent.queue = RenderQueue::Transparent;
    out["LitTransparent"] = litTransparent;

    // A transparent lit layer revealed through a mask (_StencilAlpha) as _Amount goes from 1 to 0.
    ShaderSource litDissolve = litTransparent;
    // NS_TRANSPARENT is needed as well: the mask and the sweep only change albedo.a, which the
    // opaque output branch throws away.
    litDissolve.fragment = transparentDefine + "#define NS_DISSOLVE 1\n" + kLitFragment;
    // Added to the properties copied from the lit shader, so tint, gloss and the rest still work
    // on the layer.
    litDissolve.properties.push_back({ShaderProperty::Kind::Float, "_Amount", {1, 0, 0, 0}});
    litDissolve.properties.push_back({ShaderProperty::Kind::Texture, "_StencilAlpha", {}});
    // Alpha here is a switch, not a weight: at 0 the second colour is off, and at any value above
    // 0 the blend along v is applied in full.
    litDissolve.properties.push_back({ShaderProperty::Kind::Color, "_Color2", {0, 0, 0, 0}});
    out["LitDissolve"] = litDissolve;

    ShaderSource unlit{kMeshVertex, kUnlitFragment};
    unlit.properties = UnlitProperties();
    out["Unlit"] = unlit;

    ShaderSource unlitTransparent = unlit;
    // Built from the bare fragment text, with the define in front for the same reason as in the
    // lit variant.
    unlitTransparent.fragment = transparentDefine + kUnlitFragment;
    unlitTransparent.blend = BlendMode::Alpha;
    unlitTransparent.depthWrite = false;
    // Unlike LitTransparent, this one also shows from behind.
    unlitTransparent.cull = CullMode::Off;
    unlitTransparent.queue = RenderQueue::Transparent;
    out["UnlitTransparent"] = unlitTransparent;

    using K = ShaderProperty::Kind;
    ShaderSource particlesAlpha{kParticleVertex, kParticleFragment};
    particlesAlpha.blend = BlendMode::Alpha;
    particlesAlpha.depthWrite = false;
    // The quad always faces the camera, so culling could only drop quads whose corner offsets
    // happen to wind the other way.
    particlesAlpha.cull = CullMode::Off;
    particlesAlpha.queue = RenderQueue::Transparent;
    // Replaces the whole list: the particle fragment stage samples no texture, and _Shape 0 makes
    // the soft glow the default.
    particlesAlpha.properties = {{K::Color, "_Color", {1, 1, 1, 1}}, {K::Float, "_Shape", {0, 0, 0, 0}}};
    out["Particles/Alpha"] = particlesAlpha;
    ShaderSource particlesAdd = particlesAlpha;
    // Particles are summed onto the picture, weighted by their alpha, so unlike alpha blending the
    // result hardly depends on the order they are drawn in.
    particlesAdd.blend = BlendMode::Additive;
    out["Particles/Additive"] = particlesAdd;

    ShaderSource blit{kBlitVertex, kBlitFragment};
    // The triangle lies at a fixed depth in mid range, so with the test on, nearer things already
    // drawn would cut holes in the copy.
    blit.depthTest = false;
    blit.depthWrite = false;
    // The blit triangle winds counter-clockwise while front faces here are clockwise, so back-face
    // culling would remove it.
    blit.cull = CullMode::Off;
    blit.properties = {{K::Color, "_Color", {1, 1, 1, 1}}, {K::Texture, "_MainTex", {}}};
    out["Hidden/Blit"] = blit;

    ShaderSource caster{kShadowVertex, kShadowFragment};
    // Surfaces cast a shadow whichever side faces the light, so open or single-sided meshes do not
    // lose theirs.
    caster.cull = CullMode::Off;
    out["Hidden/ShadowCaster"] = caster;
}

// The vertex stage full-surface shaders get when theirs is empty.
const char* BlitVertexSource() { return kBlitVertex; }

}  // namespace engine::detail
