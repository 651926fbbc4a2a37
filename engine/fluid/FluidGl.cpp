// The GL compute kernels of the fluid simulation and the colour pass. The kernels read their
// neighbours with image loads clamped to the buffer's edge and sample bilinearly by hand (the
// colour pass by a held quadratic through 3 x 3 texels), so that the CPU backend (FluidCpu.cpp) can follow them step for
// step; both take the cell size from the dispatch grid (1 / dx = 8 x groups down).
#include "engine/fluid/FluidGl.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/fluid/FluidSurface.h"
#include "engine/render/GlContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Name under which the colour pass is registered and later looked up. Create() uses it to register
// the shader, to test that it compiles and to build the material, so the three must agree.
constexpr const char* kColorShader = "Hidden/FluidColors";

// Put in front of every kernel body. Groups cover 8 x 8 cells, so a buffer whose size is not a
// multiple of 8 gets invocations past its border; kernels leave early through Outside() for those.
// Edge() repeats the border cell for neighbours beyond the wall.
const char* kPrelude = R"(
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
uniform float Time;
uniform float DeltaTime;
uniform float Alpha;
uniform float Beta;
uniform float ForceExponent;
uniform vec4 ForceOrigin;
uniform vec4 ForceVector;
// The force spot's scale (kFluidSpotScale2), written in when the programs are built.
const float SpotScale = SPOT_SCALE;
// 1 / dx: the cell size comes from the height of the dispatch grid.
float InvCell() { return float(gl_NumWorkGroups.y) * 8.0; }
ivec2 Id() { return ivec2(gl_GlobalInvocationID.xy); }
bool Outside(ivec2 id, ivec2 n) { return id.x >= n.x || id.y >= n.y; }
ivec2 Edge(ivec2 p, ivec2 n) { return clamp(p, ivec2(0), n - 1); }
)";

// Semi-Lagrangian step: each cell takes the velocity found where its content came from. Velocity
// counts in buffer widths per time unit, hence the factor n.x. With n = 128, U.x = 0.5 and
// DeltaTime = 0.016 the offset is 1.024 cells, so cell 10 samples 8.976: 0.024 of cell 8 plus
// 0.976 of cell 9. The clamp to -1..n keeps far back-traces within one cell of the buffer, where
// Edge() yields border values.
const char* kAdvect = R"(
layout(rg16f, binding = 0) uniform readonly image2D U_in;
layout(rg16f, binding = 1) uniform writeonly image2D W_out;
vec2 U(ivec2 p, ivec2 n) { return imageLoad(U_in, Edge(p, n)).xy; }
void main() {
    ivec2 n = imageSize(U_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    vec2 s = clamp(vec2(id) - U(id, n) * (DeltaTime * float(n.x)), vec2(-1.0), vec2(n));
    vec2 f0 = floor(s);
    vec2 t = s - f0;
    ivec2 i = ivec2(f0);
    vec2 a = U(i, n), b = U(i + ivec2(1, 0), n), c = U(i + ivec2(0, 1), n), d = U(i + ivec2(1, 1), n);
    vec2 lo = a + (b - a) * t.x;
    vec2 hi = c + (d - c) * t.x;
    imageStore(W_out, id, vec4(lo + (hi - lo) * t.y, 0.0, 0.0));
}
)";

// Adds ForceVector scaled by a Gaussian around ForceOrigin. Positions are cell centres in buffer
// widths from the middle, so they run inside -0.5..0.5: with n = 4, column 0 lies at -0.375. At
// the origin the amplitude is 1 and the full vector is added.
const char* kForce = R"(
layout(rg16f, binding = 0) uniform readonly image2D W_in;
layout(rg16f, binding = 1) uniform writeonly image2D W_out;
void main() {
    ivec2 n = imageSize(W_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    vec2 pos = (vec2(id) + 0.5) / vec2(n) - 0.5;
    vec2 d = pos - ForceOrigin.xy;
    float amp = exp(-ForceExponent * SpotScale * dot(d, d));
    imageStore(W_out, id, vec4(imageLoad(W_in, id).xy + ForceVector.xy * amp, 0.0, 0.0));
}
)";

// Prepares the pressure solve: the divergence of W by central differences goes to the x channel of
// DivW, and the pressure is zeroed as the first guess for the sweeps. With 16 groups down,
// InvCell() is 128, so a summed difference of 0.02 gives 0.02 * 64 = 1.28. At a wall the missing
// neighbour is the cell itself.
const char* kPSetup = R"(
layout(rg16f, binding = 0) uniform readonly image2D W_in;
layout(rg16f, binding = 1) uniform writeonly image2D DivW_out;
layout(r16f, binding = 2) uniform writeonly image2D P_out;
vec2 W(ivec2 p, ivec2 n) { return imageLoad(W_in, Edge(p, n)).xy; }
void main() {
    ivec2 n = imageSize(W_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    float div = ((W(id + ivec2(1, 0), n).x - W(id - ivec2(1, 0), n).x) +
                 (W(id + ivec2(0, 1), n).y - W(id - ivec2(0, 1), n).y)) * (InvCell() * 0.5);
    imageStore(DivW_out, id, vec4(div, 0.0, 0.0, 0.0));
    imageStore(P_out, id, vec4(0.0));
}
)";

// Subtracts the pressure gradient from W. Pressure is read from inner cells only (1..n-2), so a
// cell beside the wall uses its own pressure in place of the wall's. An edge cell works on its
// nearest inner cell c and flips the sign; in a corner both factors are -1, so the sign is +1
// again. The buffer must be at least 3 cells wide, or the clamp range 1..n-2 is empty.
const char* kPFinish = R"(
layout(rg16f, binding = 0) uniform readonly image2D W_in;
layout(r16f, binding = 1) uniform readonly image2D P_in;
layout(rg16f, binding = 2) uniform writeonly image2D U_out;
float P(ivec2 p) { return imageLoad(P_in, p).x; }
void main() {
    ivec2 n = imageSize(W_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    // Edge cells take the negated velocity of the nearest inner cell (no slip at the walls).
    ivec2 c = clamp(id, ivec2(1), n - 2);
    float s = (c.x == id.x ? 1.0 : -1.0) * (c.y == id.y ? 1.0 : -1.0);
    float pl = P(ivec2(max(c.x - 1, 1), c.y));
    float pr = P(ivec2(min(c.x + 1, n.x - 2), c.y));
    float pb = P(ivec2(c.x, max(c.y - 1, 1)));
    float pt = P(ivec2(c.x, min(c.y + 1, n.y - 2)));
    float h = InvCell() * 0.5;
    vec2 w = imageLoad(W_in, c).xy;
    vec2 u = vec2(w.x - (pr - pl) * h, w.y - (pt - pb) * h);
    imageStore(U_out, id, vec4(s * u, 0.0, 0.0));
}
)";

// One Jacobi sweep for a scalar field: (four neighbours + Alpha * B) / Beta. X1_out must be
// another buffer than X1_in, because each cell needs its neighbours' values from the previous
// sweep; repeated sweeps swap the two. With Beta = 4, B = 0 and all neighbours 1 the result stays
// 1. Beta must not be zero.
const char* kJacobi1 = R"(
layout(rg16f, binding = 0) uniform readonly image2D B1_in;
layout(r16f, binding = 1) uniform readonly image2D X1_in;
layout(r16f, binding = 2) uniform writeonly image2D X1_out;
float X(ivec2 p, ivec2 n) { return imageLoad(X1_in, Edge(p, n)).x; }
void main() {
    ivec2 n = imageSize(X1_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    float v = (X(id - ivec2(1, 0), n) + X(id + ivec2(1, 0), n) + X(id - ivec2(0, 1), n) + X(id + ivec2(0, 1), n) +
               Alpha * imageLoad(B1_in, id).x) * (1.0 / Beta);
    imageStore(X1_out, id, vec4(v, 0.0, 0.0, 0.0));
}
)";

// The same sweep as kJacobi1 on two channels at once, with x and y solved independently of each
// other.
const char* kJacobi2 = R"(
layout(rg16f, binding = 0) uniform readonly image2D B2_in;
layout(rg16f, binding = 1) uniform readonly image2D X2_in;
layout(rg16f, binding = 2) uniform writeonly image2D X2_out;
vec2 X(ivec2 p, ivec2 n) { return imageLoad(X2_in, Edge(p, n)).xy; }
void main() {
    ivec2 n = imageSize(X2_in);
    ivec2 id = Id();
    if (Outside(id, n)) return;
    vec2 v = (X(id - ivec2(1, 0), n) + X(id + ivec2(1, 0), n) + X(id - ivec2(0, 1), n) + X(id + ivec2(0, 1), n) +
              Alpha * imageLoad(B2_in, id).xy) * (1.0 / Beta);
    imageStore(X2_out, id, vec4(v, 0.0, 0.0));
}
)";

// Moves the colours along the velocity, then lays the dye over them. At t = 0.25 the quadratic
// weights are -0.09375, 0.9375 and 0.15625, which sum to 1; the negative one can overshoot, which
// is why the result is held to the surrounding texels. Offsets under STILL_OFFSET copy the texel
// unchanged, so resting colours are not resampled. The dye is at full strength wherever the
// Gaussian is at least 0.01, then fades quickly; _DyeColor.a = 0 adds none.
const char* kColors = R"(
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _VelocityField;
uniform vec4 _ForceOrigin;
uniform float _ForceExponent;
uniform float _DeltaTime;
uniform vec4 _DyeColor;
const float SpotScale = SPOT_SCALE;
vec4 C(ivec2 p, ivec2 n) { return texelFetch(_MainTex, clamp(p, ivec2(0), n - 1), 0); }
// Weights of the three taps around a sample at offset t (-0.5..0.5) from the nearest texel: the
// quadratic through the three texels.
vec3 Quadratic(float t) { return vec3(0.5 * t * (t - 1.0), 1.0 - t * t, 0.5 * t * (t + 1.0)); }
// The colours move by the quadratic through the 3 x 3 texels around the nearest one to the
// back-traced point, held within the range of the four texels around the point (bilinear
// samples would blur the bands a little every frame).
void main() {
    ivec2 n = textureSize(_MainTex, 0);
    ivec2 id = ivec2(gl_FragCoord.xy);
    vec2 u = texelFetch(_VelocityField, clamp(id, ivec2(0), textureSize(_VelocityField, 0) - 1), 0).xy;
    vec2 back = u * (_DeltaTime * float(n.x));
    vec4 col;
    if (abs(back.x) < STILL_OFFSET && abs(back.y) < STILL_OFFSET) {
        col = C(id, n);
    } else {
        vec2 s = clamp(vec2(id) - back, vec2(-1.0), vec2(n));
        vec2 c0 = floor(s + 0.5);
        vec2 t = s - c0;
        vec3 wx = Quadratic(t.x), wy = Quadratic(t.y);
        ivec2 c = ivec2(c0);
        vec4 acc = vec4(0.0);
        for (int j = 0; j < 3; ++j) {
            int y = c.y - 1 + j;
            acc += wy[j] * (wx.x * C(ivec2(c.x - 1, y), n) + wx.y * C(ivec2(c.x, y), n) + wx.z * C(ivec2(c.x + 1, y), n));
        }
        // The four texels around the point: the nearest and its neighbours on the point's side.
        ivec2 side = ivec2(t.x < 0.0 ? -1 : 1, t.y < 0.0 ? -1 : 1);
        vec4 a = C(c, n), b = C(c + ivec2(side.x, 0), n), d = C(c + ivec2(0, side.y), n), e = C(c + side, n);
        col = clamp(acc, min(min(a, b), min(d, e)), max(max(a, b), max(d, e)));
    }
    // A dye spot at the force origin (kept off the dish by the simulation).
    vec2 pos = (vec2(id) + 0.5) / vec2(n) - 0.5;
    vec2 off = pos - _ForceOrigin.xy;
    float amp = clamp(exp(-_ForceExponent * SpotScale * dot(off, off)) * 100.0, 0.0, 1.0) * _DyeColor.a;
    fragColor = col + (_DyeColor - col) * amp;
}
)";

// A program's source with the constants it shares with the CPU kernels written in.
std::string WithSharedConstants(std::string src) {
    // The tokens must match the spelling in the shader sources. Replacement is plain text, so a
    // token appearing inside a longer word would be changed too.
    const std::pair<std::string, float> constants[] = {{"SPOT_SCALE", kFluidSpotScale2},
                                                       {"STILL_OFFSET", kFluidStillOffset}};
    for (const auto& [token, number] : constants) {
        // Exact to the float, and always with a point: a GLSL float literal.
        char text[32];
        // Nine significant digits are enough to bring any 32-bit float back exactly, so the
        // shaders get the same constants as the C++ code.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(number));
        std::string value = text;
        // %.9g prints a whole number without a point: 100 becomes "100", which GLSL would read as
        // an int, so it is turned into "100.0". A form such as "1e+10" is already a float literal.
        if (value.find_first_of(".e") == std::string::npos) value += ".0";
        // The search resumes after the inserted text, so a replacement is never scanned again.
        for (size_t at = src.find(token); at != std::string::npos; at = src.find(token, at + value.size()))
            src.replace(at, token.size(), value);
    }
    return src;
}

// Links the name a caller binds a buffer under to the image unit in the kernel source. Unit and
// access must agree with the layout line and the readonly or writeonly qualifier there.
struct ImageSlot {
    const char* name;
    int unit;
    GLenum access;
};
// A kernel's body and its images. Only the first `count` slots are valid; two-image kernels leave
// the third empty.
struct KernelInfo {
    const char* source;
    ImageSlot slots[3];
    int count;
};
// The rows are picked by the enum's number, so their order must follow FluidKernel. A new or moved
// kernel needs its row in the same place.
const KernelInfo& Info(FluidKernel k) {
    static const KernelInfo kInfo[kFluidKernelCount] = {
        {kAdvect, {{"U_in", 0, GL_READ_ONLY}, {"W_out", 1, GL_WRITE_ONLY}, {}}, 2},
        {kForce, {{"W_in", 0, GL_READ_ONLY}, {"W_out", 1, GL_WRITE_ONLY}, {}}, 2},
        {kPSetup, {{"W_in", 0, GL_READ_ONLY}, {"DivW_out", 1, GL_WRITE_ONLY}, {"P_out", 2, GL_WRITE_ONLY}}, 3},
        {kPFinish, {{"W_in", 0, GL_READ_ONLY}, {"P_in", 1, GL_READ_ONLY}, {"U_out", 2, GL_WRITE_ONLY}}, 3},
        {kJacobi1, {{"B1_in", 0, GL_READ_ONLY}, {"X1_in", 1, GL_READ_ONLY}, {"X1_out", 2, GL_WRITE_ONLY}}, 3},
        {kJacobi2, {{"B2_in", 0, GL_READ_ONLY}, {"X2_in", 1, GL_READ_ONLY}, {"X2_out", 2, GL_WRITE_ONLY}}, 3},
    };
    return kInfo[static_cast<int>(k)];
}

RenderTextureFormat ToFormat(FluidFormat f) {
    switch (f) {
        case FluidFormat::RG16F: return RenderTextureFormat::RG16F;
        case FluidFormat::R16F: return RenderTextureFormat::R16F;
        case FluidFormat::RGBA8: return RenderTextureFormat::RGBA8;
    }
    // Reached only by a value outside the enum; it gives the function a result on every path.
    return RenderTextureFormat::RGBA8;
}

// Copies the whole of level 0 without drawing. The region is the size of src, so callers first
// check that the widths match; the textures are square, which makes the width enough.
void CopyTexture(RenderTexture& src, RenderTexture& dst) {
#ifdef __EMSCRIPTEN__  // never reached: WebGL 2 has no compute, so the browser runs the CPU backend
    (void)src;
    (void)dst;
#else
    glCopyImageSubData(src.glId(), GL_TEXTURE_2D, 0, 0, 0, 0, dst.glId(), GL_TEXTURE_2D, 0, 0, 0, 0, src.width(),
                       src.height(), 1);
#endif
}

}  // namespace

GlFluidBackend::GlFluidBackend() = default;

// Defined here, not in the header, because the unique_ptr members need the complete ShaderProgram
// and Material types to destroy them.
GlFluidBackend::~GlFluidBackend() = default;

// All or nothing: if any kernel or the colour pass fails to compile, the half-built backend is
// dropped and the caller gets nullptr, so a returned backend has all its programs and its colour
// material.
std::unique_ptr<GlFluidBackend> GlFluidBackend::Create() {
    if (!gl::HasCompute()) {
        Log::Write("Fluid: the GL context has no compute shaders (GL 4.3)");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GlFluidBackend> b(new GlFluidBackend());
    for (int i = 0; i < kFluidKernelCount; ++i) {
        auto k = static_cast<FluidKernel>(i);
        // The constants go in after joining, since the prelude itself contains the SPOT_SCALE
        // token.
        std::string src = WithSharedConstants(std::string(kPrelude) + Info(k).source);
        b->mPrograms[i] = ShaderProgram::CompileCompute(std::string("Fluid/") + FluidKernelName(k), src);
        if (!b->mPrograms[i]) {
            Log::Write(std::string("Fluid: kernel ") + FluidKernelName(k) + " does not compile");
            return nullptr;
        }
    }
    // The shader registry outlives a single backend, so a second one finds the name taken and
    // reuses the shader.
    if (!Shaders::Has(kColorShader))
        Shaders::Register(kColorShader, {.fragment = WithSharedConstants(kColors),
                                         .depthWrite = false,
                                         .depthTest = false,
                                         .properties = {{ShaderProperty::Kind::Color, "_DyeColor", glm::vec4(0.0f)}}});
    if (!Shaders::Program(kColorShader)) {
        Log::Write("Fluid: the colour pass does not compile");
        return nullptr;
    }
    b->mColorMaterial = std::make_unique<Material>(kColorShader);
    b->mColorMaterial->name = "Fluid colours";
    return b;
}

// Buffers are made for image writes and with point filtering, as the shaders do their own
// interpolation. On failure the buffer previously held in this slot stays in place.
bool GlFluidBackend::CreateBuffer(FluidBuffer b, int size, FluidFormat format) {
    auto rt = RenderTexture::Create({.width = size,
                                     .height = size,
                                     .format = ToFormat(format),
                                     .randomWrite = true,
                                     .filter = FilterMode::Point});
    if (!rt->Create()) return false;
    // New texture storage has undefined contents; the simulation starts from zero.
    rt->Clear(glm::vec4(0.0f));
    mBuffers[static_cast<int>(b)] = std::move(rt);
    return true;
}

void GlFluidBackend::ReleaseBuffer(FluidBuffer b) {
    auto& rt = mBuffers[static_cast<int>(b)];
    // The texture is shared, so its GPU storage is freed explicitly instead of waiting for the
    // last holder to let go.
    if (rt) rt->Release();
    rt.reset();
    // V1 is taken off the colour material here, so that the material does not keep pointing at a
    // released texture.
    if (mColorMaterial && b == FluidBuffer::V1) mColorMaterial->SetTexture("_VelocityField", nullptr);
}

bool GlFluidBackend::HasBuffer(FluidBuffer b) const { return mBuffers[static_cast<int>(b)] != nullptr; }

// The pointer is borrowed: it is good until the buffer is released or created again.
RenderTexture* GlFluidBackend::Texture(FluidBuffer b) const { return mBuffers[static_cast<int>(b)].get(); }

void GlFluidBackend::CopyBuffer(FluidBuffer src, FluidBuffer dst) {
    RenderTexture* s = Texture(src);
    RenderTexture* d = Texture(dst);
    // A missing buffer or a difference in size or format makes this a silent no-op; dst keeps its
    // contents.
    if (!s || !d || s->width() != d->width() || s->format() != d->format()) return;
    CopyTexture(*s, *d);
}

// Values are kept by name and sent to the program at the next Dispatch, so one call serves all
// kernels until the value is replaced.
void GlFluidBackend::SetFloat(std::string_view name, float v) {
    for (auto& p : mParams)
        if (p.name == name) {
            p.value = glm::vec4(v, 0, 0, 0);
            // The flag decides which uniform call Dispatch makes, so it has to follow the latest
            // setter used for the name.
            p.vector = false;
            return;
        }
    mParams.push_back({std::string(name), glm::vec4(v, 0, 0, 0), false});
}

void GlFluidBackend::SetVector(std::string_view name, glm::vec4 v) {
    for (auto& p : mParams)
        if (p.name == name) {
            p.value = v;
            p.vector = true;
            return;
        }
    mParams.push_back({std::string(name), v, true});
}

// Stores which buffer is meant, not its texture. Dispatch looks the texture up each time, so a
// buffer that is created again needs no new binding.
void GlFluidBackend::SetBuffer(FluidKernel k, std::string_view name, FluidBuffer b) {
    auto& list = mBindings[static_cast<int>(k)];
    for (auto& e : list)
        if (e.name == name) {
            e.buffer = b;
            return;
        }
    list.push_back({std::string(name), b});
}

// Binds the kernel's images, sends the parameters and runs it. Group counts must cover the buffer
// (size / 8, rounded up), and groupsY also sets the cell size: 16 groups give 1 / dx = 128, while
// a buffer of 100 needs 13 groups and gets 104.
void GlFluidBackend::Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) {
    ShaderProgram* prog = mPrograms[static_cast<int>(k)].get();
    if (!prog) return;
    const KernelInfo& info = Info(k);
    for (int s = 0; s < info.count; ++s) {
        const ImageSlot& slot = info.slots[s];
        RenderTexture* tex = nullptr;
        for (auto& b : mBindings[static_cast<int>(k)])
            if (b.name == std::string_view(slot.name)) tex = Texture(b.buffer);
        // Either nothing was bound under this name or the bound buffer is not made. The kernel is
        // skipped whole, and its outputs keep their old contents. The log stops after 20 such
        // lines, counted over all kernels, so a fault repeated every frame does not flood it.
        if (!tex) {
            if (mBrokenLines++ < 20)
                Log::Write(std::string("Fluid (gpu): ") + FluidKernelName(k) + " has no buffer for " + slot.name +
                           "; skipped");
            return;
        }
        ShaderProgram::BindImage(slot.unit, tex->glId(), tex->glInternalFormat(), slot.access);
    }
    // Must come before the parameters, as plain uniform calls act on the program in use.
    prog->Use();
    for (auto& p : mParams) {
        if (p.vector) prog->SetVec4(p.name, p.value);
        else prog->SetFloat(p.name, p.value.x);
    }
    prog->Dispatch(groupsX, groupsY, groupsZ);
}

// The material exists on every backend Create() returns, so the colour setters do not test for it.
void GlFluidBackend::SetColorFloat(std::string_view name, float v) { mColorMaterial->SetFloat(name, v); }

void GlFluidBackend::SetColorVector(std::string_view name, glm::vec4 v) { mColorMaterial->SetVector(name, v); }

// Unlike SetBuffer, this hands over the texture present now. After the buffer is created again, it
// has to be set again.
void GlFluidBackend::SetColorBuffer(std::string_view name, FluidBuffer b) {
    mColorMaterial->SetTexture(name, mBuffers[static_cast<int>(b)]);
}

// src and dst must be different buffers, since the pass reads neighbouring texels of src while it
// writes dst. Velocity, force and dye come from what the colour setters left on the material.
void GlFluidBackend::DrawColors(FluidBuffer src, FluidBuffer dst) {
    RenderTexture* s = Texture(src);
    RenderTexture* d = Texture(dst);
    if (!s || !d) return;
    Graphics::Blit(s, d, mColorMaterial.get());
}

void GlFluidBackend::LoadSurface(FluidSurface& surface, FluidBuffer dst) {
    RenderTexture* d = Texture(dst);
    // Asking for the texture also uploads the picture when the CPU copy is newer, so freshly
    // poured colours are included in the copy.
    RenderTexture* from = surface.GpuTexture();
    if (!d || !from || from->width() != d->width()) return;
    CopyTexture(*from, *d);
}

void GlFluidBackend::StoreSurface(FluidBuffer src, FluidSurface& surface) {
    RenderTexture* s = Texture(src);
    RenderTexture* to = surface.GpuTexture();
    if (!s || !to || to->width() != s->width()) return;
    CopyTexture(*s, *to);
    // Comes after the copy and only when it took place: from here on the surface treats its GPU
    // texture as the newest picture and reads it back when pixels are asked for.
    surface.MarkGpuWritten();
}

}  // namespace engine
