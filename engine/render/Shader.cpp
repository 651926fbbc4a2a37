// The GL program helper and the named-shader library (built-in sources in BuiltinShaders.cpp).
#include "engine/render/Shader.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace detail {
// Called once, from Library's constructor, so the built-in sources are in the map before the first
// lookup.
void RegisterBuiltinShaders(std::map<std::string, ShaderSource, std::less<>>& out);
const char* BlitVertexSource();
}

namespace {

// Puts the defines where GLSL accepts them. #version has to come before other code, so a source
// with its own version line gets them right after it, and one without gets VersionHeader first.
// Defines {"FOG", ""} become the single line "#define FOG 1", as empty names are skipped.
std::string InsertPrelude(std::string_view source, bool compute, const std::vector<std::string>& defines) {
    std::string defs;
    for (auto& d : defines)
        if (!d.empty()) defs += "#define " + d + " 1\n";
    std::string src(source);
    size_t start = src.find_first_not_of(" \t\r\n");
    // Only whitespace may stand before #version here; a source that starts with anything else,
    // even a comment, is treated as having no version line.
    if (start != std::string::npos && src.compare(start, 8, "#version") == 0) {
        size_t eol = src.find('\n', start);
        // The version line is also the last line and has no line break, so one is added to keep
        // the first define off it.
        if (eol == std::string::npos) return src + "\n" + defs;
        return src.substr(0, eol + 1) + defs + src.substr(eol + 1);
    }
    // #line restarts the numbering after the added header and defines, so compiler messages count
    // lines from the caller's source.
    return ShaderProgram::VersionHeader(compute) + defs + "#line 1\n" + src;
}

// Returns a shader object the caller must delete, or 0 once the compiler's log has been written
// and the object deleted.
unsigned CompileStage(GLenum stage, const std::string& src, std::string_view name, const char* what) {
    unsigned s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length may be 0; the buffer still gets one byte, while len limits what GL
        // writes.
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Write("Shader: " + std::string(name) + " " + what + " stage does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Leaves the program alive on failure; the caller that created it deletes it.
bool LinkProgram(unsigned prog, std::string_view name) {
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        Log::Write("Shader: " + std::string(name) + " does not link: " + log);
        return false;
    }
    return true;
}

}  // namespace

std::string ShaderProgram::VersionHeader(bool compute) {
#if defined(__EMSCRIPTEN__) || defined(NAILSALON_GLES)
    (void)compute;
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return compute ? "#version 430 core\n" : "#version 330 core\n";
#endif
}

ShaderProgram::~ShaderProgram() {
    // A GL name means something only in the context that made it, so nothing is deleted once that
    // context is gone.
    if (mId && gl::Alive(mContext)) glDeleteProgram(mId);
}

std::unique_ptr<ShaderProgram> ShaderProgram::Compile(std::string_view name, std::string_view vertexSource,
                                                      std::string_view fragmentSource,
                                                      const std::vector<std::string>& defines) {
    uint64_t ctx = gl::Current();
    if (!ctx) {
        Log::Write("Shader: " + std::string(name) + " cannot be built: no GL context");
        return nullptr;
    }
    // Both stages are compiled before either result is checked, so one attempt logs the errors of
    // both.
    unsigned vs = CompileStage(GL_VERTEX_SHADER, InsertPrelude(vertexSource, false, defines), name, "vertex");
    unsigned fs = CompileStage(GL_FRAGMENT_SHADER, InsertPrelude(fragmentSource, false, defines), name, "fragment");
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    unsigned prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at link time, so they are bound before LinkProgram. Fixed
    // numbers let one mesh vertex layout serve every program built here; names a shader lacks do
    // no harm.
    glBindAttribLocation(prog, VertexAttrib::Position, "aPosition");
    glBindAttribLocation(prog, VertexAttrib::Normal, "aNormal");
    glBindAttribLocation(prog, VertexAttrib::UV, "aUV");
    glBindAttribLocation(prog, VertexAttrib::Color, "aColor");
    bool linked = LinkProgram(prog, name);
    // The linked program no longer needs its stages. Detaching first lets glDeleteShader free them
    // at once, and this runs whether or not the link worked.
    glDetachShader(prog, vs);
    glDetachShader(prog, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!linked) {
        glDeleteProgram(prog);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<ShaderProgram> out(new ShaderProgram());
    out->mId = prog;
    out->mContext = ctx;
    out->mName = std::string(name);
    return out;
}

std::unique_ptr<ShaderProgram> ShaderProgram::CompileCompute(std::string_view name, std::string_view computeSource,
                                                             const std::vector<std::string>& defines) {
    uint64_t ctx = gl::Current();
    // A missing context and a context without compute support both end here with the same message.
    if (!ctx || !gl::HasCompute()) {
        Log::Write("Shader: " + std::string(name) + " cannot be built: compute needs GL 4.3");
        return nullptr;
    }
    unsigned cs = CompileStage(GL_COMPUTE_SHADER, InsertPrelude(computeSource, true, defines), name, "compute");
    if (!cs) return nullptr;
    unsigned prog = glCreateProgram();
    glAttachShader(prog, cs);
    bool linked = LinkProgram(prog, name);
    glDetachShader(prog, cs);
    glDeleteShader(cs);
    if (!linked) {
        glDeleteProgram(prog);
        return nullptr;
    }
    std::unique_ptr<ShaderProgram> out(new ShaderProgram());
    out->mId = prog;
    out->mContext = ctx;
    out->mName = std::string(name);
    return out;
}

void ShaderProgram::Use() const {
    if (gl::Alive(mContext)) glUseProgram(mId);
}

// Looks the name up in GL once and remembers the answer, including -1, so a uniform the shader
// lacks does not cost a GL query per draw. The string copy gives GL the terminating zero that a
// string_view does not promise.
int ShaderProgram::Location(std::string_view uniform) const {
    auto it = mLocations.find(uniform);
    if (it != mLocations.end()) return it->second;
    int loc = gl::Alive(mContext) ? glGetUniformLocation(mId, std::string(uniform).c_str()) : -1;
    mLocations.emplace(std::string(uniform), loc);
    return loc;
}

// Like the other setters, this writes to whichever program is current, not to mId, so Use() has to
// come first. A location of -1 skips the GL call.
void ShaderProgram::SetInt(std::string_view u, int v) const {
    if (int l = Location(u); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::SetFloat(std::string_view u, float v) const {
    if (int l = Location(u); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::SetVec2(std::string_view u, glm::vec2 v) const {
    if (int l = Location(u); l >= 0) glUniform2f(l, v.x, v.y);
}
void ShaderProgram::SetVec3(std::string_view u, glm::vec3 v) const {
    if (int l = Location(u); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void ShaderProgram::SetVec4(std::string_view u, glm::vec4 v) const {
    if (int l = Location(u); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
// GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
void ShaderProgram::SetMat3(std::string_view u, const glm::mat3& m) const {
    if (int l = Location(u); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::SetMat4(std::string_view u, const glm::mat4& m) const {
    if (int l = Location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
// Drivers may list an array uniform as "name" or "name[0]", so the second spelling is tried when
// the first is not found. Both answers are cached. An empty array leaves the uniform as it was.
void ShaderProgram::SetFloatArray(std::string_view u, const float* v, int count) const {
    if (count <= 0) return;
    int l = Location(u);
    if (l < 0) l = Location(std::string(u) + "[0]");
    if (l >= 0) glUniform1fv(l, count, v);
}
void ShaderProgram::SetVec4Array(std::string_view u, const glm::vec4* v, int count) const {
    if (count <= 0) return;
    int l = Location(u);
    if (l < 0) l = Location(std::string(u) + "[0]");
    if (l >= 0) glUniform4fv(l, count, glm::value_ptr(v[0]));
}
// With unit 3 the texture goes to GL_TEXTURE3 and the sampler gets the value 3. That unit stays
// active afterwards. When the shader has no such sampler, neither the binding nor the active unit
// changes.
void ShaderProgram::SetTexture(std::string_view u, int unit, unsigned tex) const {
    int l = Location(u);
    if (l < 0) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(l, unit);
}

// Binds level 0 only. Image bindings belong to the context and not to a program, hence static.
// RenderTexture::glInternalFormat gives a format that matches its texture.
void ShaderProgram::BindImage(int unit, unsigned tex, unsigned format, unsigned access) {
    if (!gl::HasCompute()) return;
#ifndef __EMSCRIPTEN__  // WebGL 2 has no image load/store
    glBindImageTexture(unit, tex, 0, GL_FALSE, 0, access, format);
#endif
}

// Runs the program that is current, and skips the call if any group count is zero or negative.
void ShaderProgram::Dispatch(int gx, int gy, int gz) const {
    if (!gl::HasCompute() || !gl::Alive(mContext) || gx <= 0 || gy <= 0 || gz <= 0) return;
#ifndef __EMSCRIPTEN__  // WebGL 2 has no compute shaders
    glDispatchCompute(static_cast<GLuint>(gx), static_cast<GLuint>(gy), static_cast<GLuint>(gz));
    // Image writes are not ordered against later reads by themselves; the barrier makes them
    // visible to later image access, texture sampling and framebuffer use.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT);
#endif
}

namespace Shaders {

namespace {
// Holds source text and no GL objects, so it can outlive a run and its context.
struct Library {
    std::map<std::string, ShaderSource, std::less<>> sources;
    std::map<std::string, uint64_t, std::less<>> revisions;  // bumped when a name is registered again
    Library() { detail::RegisterBuiltinShaders(sources); }
};
// Built at the first call, so Register also works from static initialisers in other source files.
Library& Lib() {
    static Library lib;
    return lib;
}

// Built programs of this run; they go with the run (before its GL context).
struct ProgramCache {
    // A failed build is stored too, with its revision, so it is neither retried nor logged again
    // until the name is registered anew.
    struct Entry {
        std::unique_ptr<ShaderProgram> program;
        uint64_t revision = 0;
        bool failed = false;
    };
    std::map<std::string, Entry, std::less<>> programs;
};
}  // namespace

void Register(std::string name, ShaderSource source) {
    Library& lib = Lib();
    lib.sources[name] = std::move(source);
    // Entries cached under the old number become stale in Program. This also covers a name that
    // was asked for before it existed: its failure was stored with revision 0, and the first
    // Register makes it 1.
    ++lib.revisions[name];
}

const ShaderSource* Find(std::string_view name) {
    Library& lib = Lib();
    auto it = lib.sources.find(name);
    return it == lib.sources.end() ? nullptr : &it->second;
}

bool Has(std::string_view name) { return Find(name) != nullptr; }

// Caches one program per name and keyword list, with keys such as "Lit|A|B". Keyword order counts:
// {"B", "A"} builds a second program. The cache owns the result, so the pointer lasts until
// ReleasePrograms or a rebuild after Register. Without a context nothing is cached, and a later
// call can still succeed.
ShaderProgram* Program(std::string_view name, const std::vector<std::string>& keywords) {
    if (!gl::Current()) return nullptr;
    Library& lib = Lib();
    auto& cache = Single<ProgramCache>::Get().programs;
    std::string key(name);
    for (auto& k : keywords) key += "|" + k;
    auto rev = lib.revisions.find(name);
    // Names never passed to Register, such as untouched built-ins, count as revision 0.
    uint64_t revision = rev == lib.revisions.end() ? 0 : rev->second;
    auto it = cache.find(key);
    if (it != cache.end() && it->second.revision == revision) return it->second.failed ? nullptr : it->second.program.get();

    ProgramCache::Entry entry;
    entry.revision = revision;
    const ShaderSource* src = Find(name);
    if (!src) {
        Log::Write("Shader: no shader named \"" + std::string(name) + "\"; objects using it are not drawn");
        entry.failed = true;
    } else {
        // Full-surface shaders may leave the vertex stage to the built-in one.
        const char* vertex = src->vertex.empty() ? detail::BlitVertexSource() : src->vertex.c_str();
        // The full key serves as the program's name, so log lines show which keyword set failed.
        entry.program = ShaderProgram::Compile(key, vertex, src->fragment, keywords);
        entry.failed = entry.program == nullptr;
    }
    auto& slot = cache[key];
    // Replacing a stale entry destroys its old program, and with it any pointer handed out
    // earlier.
    slot = std::move(entry);
    return slot.failed ? nullptr : slot.program.get();
}

// The check avoids creating the cache just to empty it.
void ReleasePrograms() {
    if (Single<ProgramCache>::Exists()) Single<ProgramCache>::Get().programs.clear();
}

}  // namespace Shaders

}  // namespace engine
