// The GL side of painting: three small programs (brush, coverage, start fill) built once per
// run, and the draws that run them. See PaintGpu.h for the method.
#include "engine/paint/PaintGpu.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::detail {

namespace {

// Half the length of uPoints in the brush shader, which holds two points per segment (2 * 32 =
// 64). Change both together, or a full piece no longer fits the array.
constexpr int kMaxSegments = 32;

// The mesh drawn with its texture coordinates as positions; uOffset shifts it (in clip units)
// for the padding passes.
const char* kUvVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uOffset;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = vec4(aUV * 2.0 - 1.0 + uOffset, 0.0, 1.0);
}
)";

// The weight k of a texel is its world distance to the nearest segment, put through Falloff and
// multiplied by the mask. Only the nearest segment counts, so overlapping segments of one piece do
// not add up. A decal measures that distance across uDir, skips segments more than uDepth away
// along it, and drops surfaces turned too far from -uDir. The shader does the blending itself from
// uSource, so it must be drawn with GL blending off. Blur taps where coverage is below 0.25 get no
// weight, which keeps texels outside the islands and their padding from bleeding in.
const char* kBrushFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;

uniform int uShape;          // 0 sphere, 1 decal, 2 everywhere
uniform vec4 uPoints[64];    // segment i runs from uPoints[2i] to uPoints[2i + 1]
uniform int uSegmentCount;
uniform float uRadius;
uniform float uHardness;
uniform float uDepth;
uniform float uNormalLimit;
uniform vec3 uDir;

uniform int uBlend;          // 0 premultiplied, 1 blur, 2 erase, 3 restore
uniform vec4 uColor;         // premultiplied colour, opacity applied
uniform float uAmount;       // opacity (erase, restore) or strength (blur)
uniform vec4 uWeights;
uniform float uBlurStep;     // texels between blur taps

uniform sampler2D uSource;   // the texture before this operation
uniform sampler2D uOriginal;
uniform sampler2D uCoverage;
uniform sampler2D uMask;
uniform int uHasMask;
uniform vec4 uMaskST;
uniform vec4 uMaskChannel;
uniform int uMaskInvert;
uniform vec2 uTexel;         // 1 / size
uniform int uPadPass;        // 1 while drawing the padding rings: only texels outside the islands

float Falloff(float d) {
    if (d >= uRadius) return 0.0;
    float t = clamp((1.0 - d / uRadius) * uHardness, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

float SphereWeight(vec3 p) {
    float best = 1e30;
    for (int i = 0; i < uSegmentCount; ++i) {
        vec3 a = uPoints[2 * i].xyz, ab = uPoints[2 * i + 1].xyz - a;
        float len2 = dot(ab, ab);
        float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        best = min(best, length(p - (a + ab * t)));
    }
    return Falloff(best);
}

float DecalWeight(vec3 p, vec3 n) {
    if (dot(n, -uDir) < uNormalLimit * length(n)) return 0.0;
    float best = 1e30;
    for (int i = 0; i < uSegmentCount; ++i) {
        vec3 a = uPoints[2 * i].xyz, ab = uPoints[2 * i + 1].xyz - a;
        vec3 q = p - a;
        vec3 qp = q - uDir * dot(q, uDir);
        vec3 e = ab - uDir * dot(ab, uDir);
        float len2 = dot(e, e);
        float t = len2 > 0.0 ? clamp(dot(qp, e) / len2, 0.0, 1.0) : 0.0;
        float along = abs(dot(q - ab * t, uDir));
        if (along <= uDepth) best = min(best, length(qp - e * t));
    }
    return Falloff(best);
}

vec4 Blurred(vec2 uv, vec4 here) {
    vec4 sum = vec4(0.0);
    float wsum = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            vec2 o = vec2(float(x), float(y)) * uBlurStep * uTexel;
            float w = exp(-float(x * x + y * y) / 4.5) * step(0.25, texture(uCoverage, uv + o).r);
            sum += texture(uSource, uv + o) * w;
            wsum += w;
        }
    }
    return wsum > 0.0 ? sum / wsum : here;
}

void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    // Coverage is 1 inside the islands (painted by the exact pass) and 0.5 on their padding.
    if (uPadPass == 1 && texture(uCoverage, uv).r > 0.75) discard;
    float k = 1.0;
    if (uShape == 0) k = SphereWeight(vWorld);
    else if (uShape == 1) k = DecalWeight(vWorld, vNormal);
    if (uHasMask == 1) {
        float m = dot(texture(uMask, uv * uMaskST.xy + uMaskST.zw), uMaskChannel);
        if (uMaskInvert == 1) m = 1.0 - m;
        k *= clamp(m, 0.0, 1.0);
    }
    if (k <= 0.0) discard;
    vec4 dst = texture(uSource, uv);
    vec4 result;
    if (uBlend == 0) {
        vec4 src = uColor * k;
        result = src + dst * (1.0 - src.a);
    } else if (uBlend == 1) {
        result = mix(dst, Blurred(uv, dst), clamp(k * uAmount, 0.0, 1.0));
    } else if (uBlend == 2) {
        result = dst * (1.0 - clamp(k * uAmount, 0.0, 1.0));
    } else {
        result = mix(dst, texture(uOriginal, uv), clamp(k * uAmount, 0.0, 1.0));
    }
    fragColor = mix(dst, result, uWeights);
}
)";

// Writes uValue unchanged: 0.5 in the padding rings, 1 in the exact pass. The brush shader tells
// them apart with its 0.75 and 0.25 thresholds, so the values and thresholds must change together.
const char* kCoverageFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
uniform float uValue;
void main() { fragColor = vec4(uValue); }
)";

// A full-surface triangle from gl_VertexID.
const char* kFillVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Starting state: the source texture as the material showed it, stored premultiplied.
const char* kFillFragment = R"(
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec4 uST;
void main() {
    vec4 c = texture(uSource, vUV * uST.xy + uST.zw);
    fragColor = vec4(c.rgb * c.a, c.a);
}
)";

// The programs of one run (freed before its GL context goes).
struct Programs {
    std::unique_ptr<ShaderProgram> brush, coverage, fill;
    // Bound for the fill triangle, which has no vertex buffers: a core profile does not draw
    // without a vertex array object bound.
    unsigned emptyVao = 0;
    // The GL context the programs were built in, 0 before the first build. Ready compares it with
    // the current one to know when to build again.
    uint64_t context = 0;
    bool failed = false;

    // The name means something only in the context that made it, so it is deleted only while that
    // context lives.
    ~Programs() {
        if (emptyVao && gl::Alive(context)) glDeleteVertexArrays(1, &emptyVao);
    }
    // Builds the programs on the first call in each GL context and afterwards only reports the
    // remembered outcome. Returns false without a current context, and a later call can still
    // succeed once there is one.
    bool Ready() {
        uint64_t ctx = gl::Current();
        if (!ctx) return false;
        if (context == ctx) return !failed;
        // Recorded before compiling, so a failed build is remembered too: it is neither retried
        // nor logged again on every brush operation, only when the context changes.
        context = ctx;
        brush = ShaderProgram::Compile("Paint/Brush", kUvVertex, kBrushFragment);
        coverage = ShaderProgram::Compile("Paint/Coverage", kUvVertex, kCoverageFragment);
        fill = ShaderProgram::Compile("Paint/Fill", kFillVertex, kFillFragment);
        glGenVertexArrays(1, &emptyVao);
        failed = !brush || !coverage || !fill;
        if (failed) Log::Write("Paint: the painting programs do not build; textures will not change");
        return !failed;
    }
};

// Every GPU operation that needs a program starts here; nullptr means no context or a failed
// build, and the callers then return false without touching GL state.
Programs* Get() {
    Programs& p = Single<Programs>::Get();
    return p.Ready() ? &p : nullptr;
}

// Saves the GL state painting touches and puts it back when it goes.
class StateGuard {
public:
    // Saves first, then switches to the state painting needs. Blending must be off because the
    // shader outputs the finished texel, and culling because the winding in UV space says nothing
    // about the surface's side. The scissor must be off because it would also cut clears and
    // blits.
    StateGuard() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &mRead);
        glGetIntegerv(GL_VIEWPORT, mViewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &mProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &mVao);
        glGetIntegerv(GL_SCISSOR_BOX, mScissor);
        mBlend = glIsEnabled(GL_BLEND);
        mDepth = glIsEnabled(GL_DEPTH_TEST);
        mCull = glIsEnabled(GL_CULL_FACE);
        mScissorOn = glIsEnabled(GL_SCISSOR_TEST);
        mStencil = glIsEnabled(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // Texture bindings on units 0 to 4 are cleared, not restored, so no paint texture stays bound.
    // Counting down leaves unit 0 active at the end.
    ~StateGuard() {
        for (int unit = 4; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mRead));
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glUseProgram(static_cast<GLuint>(mProgram));
        glBindVertexArray(static_cast<GLuint>(mVao));
        glScissor(mScissor[0], mScissor[1], mScissor[2], mScissor[3]);
        Set(GL_BLEND, mBlend);
        Set(GL_DEPTH_TEST, mDepth);
        Set(GL_CULL_FACE, mCull);
        Set(GL_SCISSOR_TEST, mScissorOn);
        Set(GL_STENCIL_TEST, mStencil);
    }

private:
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    GLint mDraw = 0, mRead = 0, mProgram = 0, mVao = 0;
    GLint mViewport[4] = {}, mScissor[4] = {};
    GLboolean mBlend = GL_FALSE, mDepth = GL_FALSE, mCull = GL_FALSE, mScissorOn = GL_FALSE, mStencil = GL_FALSE;
};

bool BindTarget(RenderTexture& t) {
    if (!t.Bind()) return false;  // binds the framebuffer and sets the viewport
    return true;
}

// A subset takes precedence; without one, `mesh` must be set.
void DrawOnce(const MeshDraw& d) {
    if (d.subset) d.subset->Draw();
    else d.mesh->Draw(d.submesh);
}

// Draws the mesh into the bound target: the padding rings first, the exact pass last.
void DrawWithPadding(const ShaderProgram& p, const MeshDraw& d, glm::vec2 texel, int padding) {
    // The eight neighbour directions. Each ring draws the whole mesh once per direction, so
    // padding 2 costs 16 shifted draws and the exact one.
    static const glm::vec2 kDirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // Runs from the outermost ring inwards, so where rings overlap the texel keeps the value of
    // the smaller shift, which lies closer to the island's real edge. Padding outside 0 to 4 is
    // clamped.
    for (int ring = std::clamp(padding, 0, 4); ring >= 1; --ring) {
        for (const glm::vec2& dir : kDirs) {
            // Clip space is 2 units wide across the texture, hence the factor 2: at 512 texels,
            // ring 1 shifts by 2 / 512 and ring 3 by 6 / 512, which are whole texels.
            p.SetVec2("uOffset", dir * texel * 2.0f * static_cast<float>(ring));
            // uPadPass is read by the brush program and uValue by the coverage program; both are
            // set because this function serves either one.
            p.SetInt("uPadPass", 1);
            p.SetFloat("uValue", 0.5f);
            DrawOnce(d);
        }
    }
    // The exact pass must come last: in the coverage texture its 1 has to replace the 0.5 that the
    // shifted draws left inside the islands.
    p.SetVec2("uOffset", glm::vec2(0.0f));
    p.SetInt("uPadPass", 0);
    p.SetFloat("uValue", 1.0f);
    DrawOnce(d);
}

// Copies the same rectangle (x0, y0, x1, y1) without scaling, so texels arrive unchanged. It
// leaves `to` bound for drawing and `from` for reading, so a caller that goes on painting must
// bind its target again.
void CopyRect(RenderTexture& from, RenderTexture& to, glm::ivec4 r) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo());
    glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

TriangleSubset::~TriangleSubset() {
    if (gl::Alive(mContext)) {
        if (mVao) glDeleteVertexArrays(1, &mVao);
        if (mEbo) glDeleteBuffers(1, &mEbo);
    }
}

// Returns false, leaving the old list in place, when there is no context or the mesh is not valid.
// An empty list succeeds, and Draw then does nothing.
bool TriangleSubset::Prepare(const GpuMesh& mesh, const std::vector<uint32_t>& indices) {
    uint64_t ctx = gl::Current();
    if (!ctx || !mesh.Valid()) return false;
    // The caller's vertex array is put back at the end, so preparing a subset in the middle of
    // other drawing does not disturb it.
    GLint prevVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    // On first use, or when the context of the old names is gone, new names are made. Clearing
    // mMesh forces the attribute setup below to run, since a fresh vertex array has none.
    if (!gl::Alive(mContext) || !mVao) {
        mContext = ctx;
        glGenVertexArrays(1, &mVao);
        glGenBuffers(1, &mEbo);
        mMesh = nullptr;
    }
    glBindVertexArray(mVao);
    // The mesh's buffers keep their names for its life; point at them again only when the mesh changed.
    if (mMesh != &mesh || mMeshVao != mesh.vao || mHasNormal != mesh.hasNormal || mHasUV != mesh.hasUV) {
        mMesh = &mesh;
        mMeshVao = mesh.vao;
        mHasNormal = mesh.hasNormal;
        mHasUV = mesh.hasUV;
        // Attributes are tightly packed floats, one buffer each. One the mesh lacks is disabled,
        // and Draw supplies a constant in its place.
        auto attach = [](unsigned buffer, int attrib, int components, bool on) {
            if (!on) {
                glDisableVertexAttribArray(attrib);
                return;
            }
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glEnableVertexAttribArray(attrib);
            glVertexAttribPointer(attrib, components, GL_FLOAT, GL_FALSE, 0, nullptr);
        };
        attach(mesh.buffers[0], VertexAttrib::Position, 3, true);
        attach(mesh.buffers[1], VertexAttrib::Normal, 3, mesh.hasNormal);
        attach(mesh.buffers[2], VertexAttrib::UV, 2, mesh.hasUV);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // The element buffer binding is part of the bound vertex array, so this has to happen while
    // mVao is bound, before the previous one is restored.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(static_cast<GLuint>(prevVao));
    mCount = static_cast<int>(indices.size());
    return true;
}

// Leaves mVao bound; the painting functions rely on StateGuard to restore the caller's.
void TriangleSubset::Draw() const {
    if (!mVao || mCount == 0 || !gl::Alive(mContext)) return;
    // With the array disabled, GL feeds this constant to every vertex. It belongs to the context
    // and not to the vertex array, so it is set at each draw.
    if (!mHasNormal) glVertexAttrib3f(VertexAttrib::Normal, 0.0f, 1.0f, 0.0f);
    if (!mHasUV) glVertexAttrib2f(VertexAttrib::UV, 0.0f, 0.0f);
    glBindVertexArray(mVao);
    glDrawElements(GL_TRIANGLES, mCount, GL_UNSIGNED_INT, nullptr);
}

// The first call in a context compiles the programs as a side effect.
bool PaintGpuAvailable() { return Get() != nullptr; }

// Writes `texture` by a draw or a clear, then copies it to `original`, so both start equal and
// Restore has a state to return to. A source without a GL texture (id 0) falls back to the colour.
bool GpuInitialise(const PaintTargets& t, Texture* source, glm::vec2 scale, glm::vec2 offset, glm::vec4 color) {
    Programs* p = Get();
    if (!p || !t.texture || !t.original) return false;
    unsigned src = source ? source->glId() : 0;
    {
        StateGuard guard;
        if (!BindTarget(*t.texture)) return false;
        if (src) {
            p->fill->Use();
            p->fill->SetTexture("uSource", 0, src);
            p->fill->SetVec4("uST", glm::vec4(scale, offset));
            glBindVertexArray(p->emptyVao);
            // The vertex shader turns ids 0, 1 and 2 into the corners (-1, -1), (3, -1) and (-1,
            // 3), one triangle that covers the whole target; vUV runs from 0 to 1 over the visible
            // part.
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            glm::vec4 c = glm::clamp(color, 0.0f, 1.0f);
            // Premultiplied by hand, since a clear runs no shader: (1, 0.5, 0, 0.5) is stored as
            // (0.5, 0.25, 0, 0.5).
            glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    return GpuCopy(*t.texture, *t.original);
}

// Starts from 0 everywhere and lets DrawWithPadding mark the texels. GpuPaint samples the result,
// so it has to be built before painting with the same padding.
bool GpuBuildCoverage(const PaintTargets& t, GpuMesh& mesh, int submesh, int padding) {
    Programs* p = Get();
    if (!p || !t.coverage) return false;
    StateGuard guard;
    if (!BindTarget(*t.coverage)) return false;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    p->coverage->Use();
    // Positions come from the texture coordinates alone, so the model matrix does not change which
    // texels are covered.
    p->coverage->SetMat4("uModel", glm::mat4(1.0f));
    p->coverage->SetMat3("uNormalMatrix", glm::mat3(1.0f));
    glm::vec2 texel(1.0f / t.coverage->width(), 1.0f / t.coverage->height());
    DrawWithPadding(*p->coverage, MeshDraw{&mesh, submesh, nullptr}, texel, padding);
    return true;
}

// Copies the affected area to `scratch`, then draws the mesh into `texture` while reading the
// copy, piece by piece for long strokes. Also returns false when the clipped rectangle is empty,
// so false does not always mean a GL failure.
bool GpuPaint(const PaintTargets& t, const MeshDraw& draw, const glm::mat4& model, const BrushOp& op, glm::ivec4 rect,
              int padding) {
    Programs* p = Get();
    if (!p || !t.texture || !t.scratch || !t.original || !t.coverage) return false;
    const int w = t.texture->width(), h = t.texture->height();
    rect = glm::clamp(rect, glm::ivec4(0), glm::ivec4(w, h, w, h));
    if (rect.z <= rect.x || rect.w <= rect.y) return false;
    // CopyRect uses the framebuffers before any target is bound, so the textures must exist by
    // now.
    if (!t.texture->Create() || !t.scratch->Create() || !t.original->Create() || !t.coverage->Create()) return false;

    unsigned maskId = op.mask.texture ? op.mask.texture->glId() : 0;
    StateGuard guard;
    // The copy must hold every texel the operation reads: the rectangle plus the blur's reach.
    int margin = static_cast<int>(std::ceil(op.blend == PaintBlend::Blur ? op.blurTexels : 0.0f)) + padding + 2;
    // With blurTexels 2 and padding 2 the margin is 2 + 2 + 2 = 6, so a rectangle from x 100 to
    // 150 is copied from 94 to 156, cut at the texture's edges.
    glm::ivec4 copy = glm::clamp(rect + glm::ivec4(-margin, -margin, margin, margin), glm::ivec4(0),
                                 glm::ivec4(w, h, w, h));
    CopyRect(*t.texture, *t.scratch, copy);

    if (!BindTarget(*t.texture)) return false;
    // Enabled only after the copy, which needs the margin outside `rect` as well. From here on
    // nothing outside `rect` is written.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z - rect.x, rect.w - rect.y);

    const ShaderProgram& b = *p->brush;
    b.Use();
    b.SetMat4("uModel", model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale. It does
    // not keep their length, which is why the decal test scales its limit by length(n).
    b.SetMat3("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
    // The enum values are sent as they are, so the order of Shape, and of PaintBlend below, must
    // match the numbers the shader compares with.
    b.SetInt("uShape", static_cast<int>(op.shape));
    b.SetFloat("uRadius", std::max(op.radius, 1e-6f));
    // Hardness steepens the edge: with 2 the weight is full out to half the radius, because (1 -
    // 0.5) * 2 = 1, and falls to 0 at the radius.
    b.SetFloat("uHardness", std::max(op.hardness, 1e-6f));
    b.SetFloat("uDepth", op.depth);
    b.SetFloat("uNormalLimit", op.normalLimit);
    b.SetVec3("uDir", op.direction);
    b.SetInt("uBlend", static_cast<int>(op.blend));
    glm::vec4 c = glm::clamp(op.color, 0.0f, 1.0f);
    float a = c.a * std::clamp(op.opacity, 0.0f, 1.0f);
    // Alpha takes the opacity before the colour is multiplied by it: alpha 0.5 at opacity 0.5
    // gives a = 0.25, so red 1 is sent as 0.25.
    b.SetVec4("uColor", glm::vec4(glm::vec3(c) * a, a));
    // Strength has no upper limit here because the shader clamps k * uAmount: strength 2 reaches
    // the full blur wherever k is at least 0.5.
    b.SetFloat("uAmount", op.blend == PaintBlend::Blur ? std::max(op.strength, 0.0f) : std::clamp(op.opacity, 0.0f, 1.0f));
    b.SetVec4("uWeights", glm::clamp(op.weights, 0.0f, 1.0f));
    // The blur takes taps at -2 to 2 steps, so half of blurTexels per step puts the outermost tap
    // blurTexels away, the reach the copy's margin allows for.
    b.SetFloat("uBlurStep", std::max(op.blurTexels, 0.0f) * 0.5f);
    b.SetVec2("uTexel", glm::vec2(1.0f / w, 1.0f / h));
    // The shader must read the copy, since sampling a texture while drawing into it is undefined
    // in GL. It also lets overlapping draws of one piece start from the same old texels instead of
    // stacking.
    b.SetTexture("uSource", 0, t.scratch->glId());
    b.SetTexture("uOriginal", 1, t.original->glId());
    b.SetTexture("uCoverage", 2, t.coverage->glId());
    // Without a mask the coverage texture fills the sampler's unit, and uHasMask 0 keeps the
    // shader from using it.
    b.SetTexture("uMask", 3, maskId ? maskId : t.coverage->glId());
    b.SetInt("uHasMask", maskId ? 1 : 0);
    b.SetVec4("uMaskST", glm::vec4(op.mask.scale, op.mask.offset));
    b.SetVec4("uMaskChannel", op.mask.channel);
    b.SetInt("uMaskInvert", op.mask.invert ? 1 : 0);

    glm::vec2 texel(1.0f / w, 1.0f / h);
    // Long strokes go in pieces of at most kMaxSegments segments.
    std::vector<glm::vec4> pts;
    // Everywhere needs no points but must still draw once. For the other shapes an odd last point
    // is dropped, and an empty list draws nothing yet returns true.
    const size_t segments = op.shape == BrushOp::Shape::Everywhere ? 1 : op.segments.size() / 2;
    // 70 segments go as pieces of 32, 32 and 6.
    for (size_t first = 0; first < segments; first += kMaxSegments) {
        size_t count = std::min(segments - first, static_cast<size_t>(kMaxSegments));
        pts.clear();
        // The second bound matters for Everywhere, whose count of 1 does not come from the list
        // and may exceed it.
        for (size_t i = 0; i < count * 2 && (first * 2 + i) < op.segments.size(); ++i)
            pts.emplace_back(op.segments[first * 2 + i], 1.0f);
        // Gives the upload one unused point when Everywhere came without any; 1 / 2 then makes the
        // segment count 0.
        if (pts.empty()) pts.emplace_back(0.0f);
        b.SetVec4Array("uPoints", pts.data(), static_cast<int>(pts.size()));
        b.SetInt("uSegmentCount", static_cast<int>(pts.size() / 2));
        // The scissor is on by now, so this blit refreshes only `rect`. That is enough: the
        // earlier pieces changed nothing outside it, and the first copy still holds there.
        if (first > 0) {
            // This piece reads what the one before wrote.
            CopyRect(*t.texture, *t.scratch, copy);
            // CopyRect left the scratch texture bound for drawing, so the target has to be bound
            // again.
            BindTarget(*t.texture);
        }
        DrawWithPadding(b, draw, texel, padding);
    }
    return true;
}

bool GpuCopy(RenderTexture& from, RenderTexture& to) {
    if (!gl::Current() || !from.Create() || !to.Create()) return false;
    StateGuard guard;
    // Sizes that differ are not scaled: only the area common to both, from texel (0, 0), is
    // copied.
    CopyRect(from, to, {0, 0, std::min(from.width(), to.width()), std::min(from.height(), to.height())});
    return true;
}

// Needs a context but none of the programs, so it works even when they failed to build.
bool GpuFill(RenderTexture& texture, glm::vec4 color) {
    if (!gl::Current()) return false;
    glm::vec4 c = glm::clamp(color, 0.0f, 1.0f);
    texture.Clear(glm::vec4(glm::vec3(c) * c.a, c.a));
    return texture.IsCreated();
}

}  // namespace engine::detail
