// A small GL shader helper (compile, link, set uniforms, dispatch compute) and the library of
// named shaders that materials refer to ("Lit", "Unlit", "LitTransparent", ...). Sources are
// written in the common subset of GLSL 3.30 core and GLSL ES 3.00; a source without a #version
// line gets one for the running context. Errors go to engine::Log; a failed program is invalid,
// never fatal. Programs must be used and destroyed while their run's GL context exists.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Vertex attribute locations every mesh shader reads.
namespace VertexAttrib {
constexpr int Position = 0;
constexpr int Normal = 1;
constexpr int UV = 2;
constexpr int Color = 3;
}  // namespace VertexAttrib

class ShaderProgram {
public:
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links a vertex + fragment program. `defines` become "#define NAME" lines.
    // Returns nullptr (after logging the compiler's messages under `name`) on failure.
    static std::unique_ptr<ShaderProgram> Compile(std::string_view name, std::string_view vertexSource,
                                                  std::string_view fragmentSource,
                                                  const std::vector<std::string>& defines = {});
    // Compiles a compute program (needs GL 4.3; nullptr and a log line otherwise).
    static std::unique_ptr<ShaderProgram> CompileCompute(std::string_view name, std::string_view computeSource,
                                                         const std::vector<std::string>& defines = {});

    unsigned id() const { return mId; }
    const std::string& name() const { return mName; }
    // Makes this the current program.
    void Use() const;
    // Uniform location by name (cached; -1 when the program has no such uniform).
    int Location(std::string_view uniform) const;
    bool Has(std::string_view uniform) const { return Location(uniform) >= 0; }

    // Uniform setters (the program must be in use); unknown names are ignored.
    void SetInt(std::string_view uniform, int v) const;
    void SetFloat(std::string_view uniform, float v) const;
    void SetVec2(std::string_view uniform, glm::vec2 v) const;
    void SetVec3(std::string_view uniform, glm::vec3 v) const;
    void SetVec4(std::string_view uniform, glm::vec4 v) const;
    void SetMat3(std::string_view uniform, const glm::mat3& m) const;
    void SetMat4(std::string_view uniform, const glm::mat4& m) const;
    void SetFloatArray(std::string_view uniform, const float* v, int count) const;
    void SetVec4Array(std::string_view uniform, const glm::vec4* v, int count) const;
    // Binds a 2D texture to `unit` and points the sampler uniform at it.
    void SetTexture(std::string_view uniform, int unit, unsigned glTexture) const;

    // Compute: binds a texture level as an image (access: GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE).
    static void BindImage(int unit, unsigned glTexture, unsigned glInternalFormat, unsigned access);
    // Compute: runs the program over groups (use Use() first); adds a memory barrier after.
    void Dispatch(int groupsX, int groupsY, int groupsZ = 1) const;

    // The header put before sources without a #version line (depends on the context).
    static std::string VersionHeader(bool compute = false);

private:
    ShaderProgram() = default;
    unsigned mId = 0;
    uint64_t mContext = 0;
    std::string mName;
    mutable std::map<std::string, int, std::less<>> mLocations;
};

// How geometry drawn with a shader is blended and depth-tested.
enum class BlendMode { Opaque, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode { Back, Front, Off };

// Render queue values: opaque drawn first (front to back), transparent after (back to front).
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;  // queues >= 2501 sort back to front
constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A value a shader gives a property when a material does not set it.
struct ShaderProperty {
    enum class Kind { Float, Color, Texture } kind = Kind::Float;
    std::string name;
    glm::vec4 value{0.0f};  // Float: x; Color: rgba; Texture: unused (white)
};

// A named shader as materials see it: sources, fixed state and property defaults.
struct ShaderSource {
    std::string vertex;
    std::string fragment;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;
    int queue = RenderQueue::Geometry;
    std::vector<ShaderProperty> properties;
};

// The named shaders. The built-in ones ("Lit", "LitTransparent", "Unlit", "UnlitTransparent",
// "Particles/Alpha", "Particles/Additive") are always there; other layers add theirs.
//
// Uniforms the renderer sets for every draw (declare the ones you need):
//   mat4 uModel, uView, uProj, uViewProj; mat3 uNormalMatrix; vec3 uCameraPos;
//   vec3 uLightDir (unit, from the surface towards the light), vec3 uLightColor (colour * intensity,
//   zero without a light); int uAmbientMode (0 flat, 1 trilight); vec3 uAmbientSky, uAmbientEquator,
//   uAmbientGround (flat: all three the ambient colour); float uTime.
// Material properties are set as uniforms of the same name (floats as float, colours as vec4,
// arrays as arrays with "<name>Count" as an int); a texture property "_X" binds sampler2D _X
// and sets vec4 _X_ST = (scale.x, scale.y, offset.x, offset.y). Enabled keywords become #defines.
namespace Shaders {
// Adds or replaces a named shader (programs already built from it are rebuilt on next use).
void Register(std::string name, ShaderSource source);
// The named shader, or nullptr.
const ShaderSource* Find(std::string_view name);
bool Has(std::string_view name);
// The program for a shader and a set of keywords, built on first use in this run's GL context
// (nullptr, logged once, when it does not exist or does not compile).
ShaderProgram* Program(std::string_view name, const std::vector<std::string>& keywords = {});
// Forgets every built program (the renderer calls it when the GL context goes).
void ReleasePrograms();
}  // namespace Shaders

}  // namespace engine
