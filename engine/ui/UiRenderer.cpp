/*
 * Draws one finished UiMesh with a single shader program, one vertex array and at most one draw
 * call per batch. The first Draw builds the GL objects through Init. Draw then saves the GL state,
 * sets up blending, uploads vertices and indices, and for each batch binds a glyph page to unit 1
 * and a sprite texture to unit 0 before drawing. TextureFor and PageTexture create or refresh
 * those textures on demand, so pixels are uploaded in the middle of drawing. The GL context must
 * be current for all of this, the destructor included.
 */
#include "engine/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// Desktop header; the body is kept to GLSL ES 3.00 so the browser build only swaps this line.
#ifdef __EMSCRIPTEN__
const char* kHeader = "#version 300 es\nprecision highp float;\n";
#else
const char* kHeader = "#version 330 core\nprecision highp float;\n";
#endif

// Maps pixels to clip space without flipping y, so row 0 is at the bottom: at a view width of 800,
// x = 400 becomes 0 and x = 800 becomes 1. The locations must match the attrib calls in Init. Flat
// outputs come from one vertex of each triangle, so its three vertices should carry the same
// shape, border, params, clip and fill arc.
const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_border;
layout(location = 6) in vec2 a_params;
layout(location = 7) in vec4 a_clip;
layout(location = 8) in vec2 a_fillPos;
layout(location = 9) in vec2 a_fillArc;
uniform vec2 u_viewSize;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
flat out vec4 v_shape;
flat out vec4 v_border;
flat out vec2 v_params;
flat out vec4 v_clip;
out vec2 v_fillPos;
flat out vec2 v_fillArc;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_border = a_border;
    v_params = a_params;
    v_clip = a_clip;
    v_fillPos = a_fillPos;
    v_fillArc = a_fillArc;
    gl_Position = vec4(a_position / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shades: 0 texture (premultiplied), 1 texture (straight), 2 glyph field, 3 colour; +8 rounded mask.
// Everything is computed outside branches so the derivatives stay defined.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec4 v_shape;
flat in vec4 v_border;
flat in vec2 v_params;
flat in vec4 v_clip;
in vec2 v_fillPos;
flat in vec2 v_fillArc;
uniform sampler2D u_texture;
uniform sampler2D u_glyphs;
out vec4 o_color;

float roundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    int shade = int(v_params.y + 0.5);
    int base = shade - (shade >= 8 ? 8 : 0);
    vec4 fill = vec4(v_color.rgb * v_color.a, v_color.a);
    vec4 borderColor = vec4(v_border.rgb * v_border.a, v_border.a);

    vec4 tex = texture(u_texture, v_uv);
    if (base == 1) tex.rgb *= tex.a;
    float field = texture(u_glyphs, v_uv).r;
    float fieldAa = max(fwidth(field) * 0.7, 1e-4);
    float dist = roundBox(v_local, v_shape.xy, v_shape.z);
    float distAa = max(fwidth(dist), 1e-4);

    // Radial fill: the wedge between two rays from the centre, each edge smoothed over a pixel.
    float span = abs(v_fillArc.y);
    float lo = v_fillArc.y > 0.0 ? v_fillArc.x : v_fillArc.x + v_fillArc.y;
    float hi = lo + span;
    float d1 = dot(v_fillPos, vec2(-sin(lo), cos(lo)));
    float d2 = dot(v_fillPos, vec2(sin(hi), -cos(hi)));
    float e1 = clamp(d1 / max(fwidth(d1), 1e-6) + 0.5, 0.0, 1.0);
    float e2 = clamp(d2 / max(fwidth(d2), 1e-6) + 0.5, 0.0, 1.0);
    float wedge = span <= 3.14159265 ? min(e1, e2) : max(e1, e2);
    if (span == 0.0) wedge = 1.0;

    vec4 c;
    if (base == 2) {
        float edge = v_shape.x;
        float soft = v_shape.y;
        float body = smoothstep(edge - fieldAa - soft, edge + fieldAa, field);
        if (v_params.x > 0.0) {
            float ring = smoothstep(edge - v_params.x - fieldAa, edge - v_params.x + fieldAa, field);
            c = mix(borderColor * ring, fill, body);
        } else {
            c = fill * body;
        }
    } else {
        c = base == 3 ? fill : tex * fill;
        if (shade >= 8) {
            float soft = v_shape.w;
            if (soft > 0.0) {
                float t = clamp((dist + soft) / (2.0 * soft), 0.0, 1.0);
                c *= 1.0 - t * t * (3.0 - 2.0 * t);
            } else {
                if (v_params.x > 0.0) {
                    float inner = clamp(0.5 - (dist + v_params.x) / distAa, 0.0, 1.0);
                    c = mix(borderColor, c, inner);
                }
                c *= clamp(0.5 - dist / distAa, 0.0, 1.0);
            }
        }
    }
    vec2 p = gl_FragCoord.xy;
    vec4 k = clamp(vec4(p - v_clip.xy, v_clip.zw - p) + 0.5, 0.0, 1.0);
    o_color = c * (wedge * k.x * k.y * k.z * k.w);
}
)";

unsigned Compile(GLenum type, const char* body) {
    GLuint s = glCreateShader(type);
    // The header goes first because GLSL wants #version before anything else in the source.
    const char* parts[2] = {kHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::Error(std::string("UiRenderer: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL state the interface changes, put back after drawing.
struct SavedState {
    GLboolean blend, depth, cull, scissor, stencil;
    GLint srcRgb, dstRgb, srcAlpha, dstAlpha, eqRgb, eqAlpha;
    GLint program, vao, arrayBuffer, activeTexture, tex0, tex1, unpack;
    GLint viewport[4];
    void Save() {
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex1);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    // The element buffer is not saved separately, since its binding belongs to the vertex array;
    // the array buffer's does not. The active unit is set after both units have their textures
    // back, as that step switches units.
    void Restore() const {
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
        Set(GL_STENCIL_TEST, stencil);
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcAlpha),
                            static_cast<GLenum>(dstAlpha));
        glBlendEquationSeparate(static_cast<GLenum>(eqRgb), static_cast<GLenum>(eqAlpha));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex1));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex0));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

UiRenderer::UiRenderer() = default;

// Without a successful Init there is nothing to delete, as Init removes its own shaders and
// program on failure. External textures are not in mTextures, so they are left alone.
UiRenderer::~UiRenderer() {
    if (!mReady) return;
    for (auto& [key, e] : mTextures) glDeleteTextures(1, &e.id);
    if (!mPages.empty()) glDeleteTextures(static_cast<GLsizei>(mPages.size()), mPages.data());
    glDeleteTextures(1, &mWhite);
    glDeleteBuffers(1, &mVbo);
    glDeleteBuffers(1, &mEbo);
    glDeleteVertexArrays(1, &mVao);
    glDeleteProgram(mProgram);
}

bool UiRenderer::Init() {
    // Set before anything can fail, so a broken shader is logged once instead of at each Draw.
    mTried = true;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vs);
    glAttachShader(mProgram, fs);
    glLinkProgram(mProgram);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(mProgram, sizeof(log), nullptr, log);
        Log::Error(std::string("UiRenderer: shader does not link: ") + log);
        glDeleteProgram(mProgram);
        mProgram = 0;
        return false;
    }
    mViewLoc = glGetUniformLocation(mProgram, "u_viewSize");
    // glUniform1i acts on the program in use, so it must be bound first. The units are fixed here,
    // 0 for sprites and 1 for glyphs, and Draw binds the same ones.
    glUseProgram(mProgram);
    glUniform1i(glGetUniformLocation(mProgram, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(mProgram, "u_glyphs"), 1);

    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mEbo);
    // The vertex array records the element buffer bound while it is active, and each attribute
    // records the array buffer bound at its glVertexAttribPointer call. The order here therefore
    // matters, and Draw gets the whole setup back by binding mVao.
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    const GLsizei stride = sizeof(UiVertex);
    auto attrib = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
    attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
    attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
    attrib(3, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local));
    attrib(4, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shape));
    attrib(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, border));
    attrib(6, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, params));
    attrib(7, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, clip));
    attrib(8, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, fillPos));
    attrib(9, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, fillArc));
    glBindVertexArray(0);

    // Used wherever a batch has no texture, as the shader samples both units whatever the shade.
    // Multiplying by white leaves the colour as it is.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &mWhite);
    glBindTexture(GL_TEXTURE_2D, mWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Uploads pixels only when the version has changed. It binds on the active unit as it works, so
// Draw selects unit 0 first.
unsigned UiRenderer::TextureFor(const SpriteTexture* t) {
    if (!t) return mWhite;
    if (t->external()) {
        unsigned id = t->externalId();
        return id ? id : mWhite;
    }
    auto it = mTextures.find(t);
    // The map is keyed by address, and a new SpriteTexture can get the address of a destroyed one.
    // The expired owner reveals this, and the stale GL texture is replaced. A texture not held by
    // a shared_ptr gives an empty owner and would be uploaded again at each call.
    bool fresh = it == mTextures.end() || it->second.owner.expired() || it->second.owner.lock().get() != t;
    if (fresh) {
        if (it != mTextures.end()) {
            glDeleteTextures(1, &it->second.id);
            mTextures.erase(it);
        }
        Entry e;
        e.owner = t->weak_from_this();
        glGenTextures(1, &e.id);
        it = mTextures.emplace(t, e).first;
    }
    Entry& e = it->second;
    glBindTexture(GL_TEXTURE_2D, e.id);
    if (e.version != t->version()) {
        const SpriteOptions& o = t->options();
        UploadRgba8(e.id, t->width(), t->height(), t->pixels().data(), o.mipmaps);
        GLint mag = o.smooth ? GL_LINEAR : GL_NEAREST;
        // A mipmap filter is chosen only when mipmaps are asked for, since it would make a texture
        // without them incomplete. Smooth without mipmaps gives GL_LINEAR both ways; unsmoothed
        // with mipmaps gives GL_NEAREST_MIPMAP_NEAREST and GL_NEAREST.
        GLint min = o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.version = t->version();
        t->ReleasePixels();  // the GL texture has them now; a deferred picture is made again if needed
    }
    return e.id;
}

// An id of 0 in mPages marks a page not created yet, so pages can be asked for in any order. A new
// page is sent whole, a known one only where it changed.
unsigned UiRenderer::PageTexture(int page) {
    if (page < 0) return mWhite;
    while (static_cast<int>(mPages.size()) <= page) mPages.push_back(0);
    GlyphPage& p = GlyphAtlas::Page(page);
    GLuint& id = mPages[static_cast<size_t>(page)];
    // Rows of one-byte pixels are tightly packed; GL's default alignment of 4 would expect padding
    // when a row's length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (id == 0) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGlyphAtlasPageSize, kGlyphAtlasPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     p.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GlyphAtlas::ClearDirty(page);
        return id;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // The dirty rows are an inclusive range, empty when the maximum is below the minimum. Rows 10
    // to 14 send 14 - 10 + 1 = 5 rows, starting 10 full rows into the pixels. Full width keeps the
    // source contiguous.
    if (p.dirtyMaxY >= p.dirtyMinY) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.dirtyMinY, kGlyphAtlasPageSize, p.dirtyMaxY - p.dirtyMinY + 1, GL_RED,
                        GL_UNSIGNED_BYTE, &p.pixels[static_cast<size_t>(p.dirtyMinY) * kGlyphAtlasPageSize]);
        GlyphAtlas::ClearDirty(page);
    }
    return id;
}

// Frees the GL textures whose SpriteTexture is gone, since nothing here is told when one is
// destroyed. erase returns the next entry, so the loop advances by itself only when nothing was
// removed.
void UiRenderer::Purge() {
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the number of draw calls, 0 when it can't draw or has nothing to. Width and height must
// match the pixel space of the mesh's positions.
int UiRenderer::Draw(const UiMesh& mesh, int width, int height) {
    if (!mTried) mReady = Init();
    if (!mReady || width <= 0 || height <= 0) return 0;
    // Comes before the empty-mesh return, so textures are also freed while no interface is shown.
    if (++mFrames % 120 == 0) Purge();
    if (mesh.indices().empty()) return 0;

    SavedState saved;
    saved.Save();
    glViewport(0, 0, width, height);
    // Depth is off because drawing order alone decides what covers what, and culling is off so
    // mirrored graphics still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The shader's output is premultiplied, so the source factor is one. Half-opaque white is
    // (0.5, 0.5, 0.5, 0.5) and gives 0.5 over black; a factor of source alpha would darken it to
    // 0.25.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform2f(mViewLoc, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // Replacing the whole store each frame lets the driver hand out new memory instead of waiting
    // for draws that still read the old one. The indices land in mEbo through the vertex array
    // bound above.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(UiVertex)),
                 mesh.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STREAM_DRAW);
    int calls = 0;
    for (const UiBatch& b : mesh.batches()) {
        if (b.indexCount == 0) continue;
        // The unit is selected before the call because PageTexture and TextureFor bind as they
        // work and would otherwise replace the other unit's texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, PageTexture(b.fontPage));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    saved.Restore();
    return calls;
}

}  // namespace engine
