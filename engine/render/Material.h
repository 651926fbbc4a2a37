// A material: the name of a shader plus named properties (colours, floats, textures with scale and
// offset, arrays) and keywords. Plain CPU data, copyable; copy a shared material before changing
// it at run time (MeshRenderer::material() does this for you). New materials start with the
// shader's property defaults, so HasProperty tells what the shader understands.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// A texture slot: the texture and how its coordinates are scaled and moved.
struct TextureSlot {
    std::shared_ptr<Texture> texture;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
};

class Material {
public:
    // A material of the shader with that name ("Lit" by default), with the shader's defaults.
    explicit Material(std::string shaderName = "Lit");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // A new copy of this material (for changes that must not reach others using it).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    std::string name;  // for logs and instance copies ("Nail (Instance)")

    // The shader's name. Changing it keeps properties and adds the new shader's missing defaults.
    const std::string& shader() const { return mShader; }
    void SetShader(std::string shaderName);
    // Drawing order; -1 means the shader's queue.
    int renderQueue = -1;
    // The queue actually used.
    int queue() const;
    // True when drawn in the transparent pass (queue above 2500).
    bool isTransparent() const { return queue() > 2500; }

    // Named colour (and vector) properties, e.g. "_Color", "_EmissionColor".
    void SetColor(std::string_view prop, glm::vec4 c);
    // The colour, or `fallback` when not set.
    glm::vec4 GetColor(std::string_view prop, glm::vec4 fallback = glm::vec4(0.0f)) const;
    void SetVector(std::string_view prop, glm::vec4 v) { SetColor(prop, v); }
    glm::vec4 GetVector(std::string_view prop) const { return GetColor(prop); }
    // Named float properties, e.g. "_Glossiness", "_Metallic", "_Alpha", "_Amount".
    void SetFloat(std::string_view prop, float v);
    // The float, or `fallback` when not set.
    float GetFloat(std::string_view prop, float fallback = 0.0f) const;
    void SetInt(std::string_view prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    int GetInt(std::string_view prop) const { return static_cast<int>(GetFloat(prop)); }

    // Texture slots ("_MainTex", "_DetailAlbedoMap", ...); a null texture samples white.
    void SetTexture(std::string_view prop, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view prop) const;
    // Texture coordinates are multiplied by the scale, then moved by the offset.
    void SetTextureScale(std::string_view prop, glm::vec2 scale);
    void SetTextureOffset(std::string_view prop, glm::vec2 offset);
    glm::vec2 GetTextureScale(std::string_view prop) const;
    glm::vec2 GetTextureOffset(std::string_view prop) const;
    // Shorthand for "_MainTex".
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    // Array properties (uniform arrays; the shader also gets "<name>Count"); Get gives nullptr when unset.
    void SetFloatArray(std::string_view prop, std::vector<float> values);
    const std::vector<float>* GetFloatArray(std::string_view prop) const;
    void SetColorArray(std::string_view prop, std::vector<glm::vec4> values);
    const std::vector<glm::vec4>* GetColorArray(std::string_view prop) const;

    // Shader keywords ("_DETAIL_MULX2"): each enabled one is a #define in the shader.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // Enabled keywords, sorted.
    const std::set<std::string, std::less<>>& keywords() const { return mKeywords; }

    // True when the material (or its shader's defaults) has a property of that name.
    bool HasProperty(std::string_view prop) const;
    // Copies every property and keyword from another material (the shader stays).
    void CopyPropertiesFrom(const Material& other);
    // Blends colours and floats between two materials (t 0..1); textures and keywords from `b` when t >= 0.5.
    void Lerp(const Material& a, const Material& b, float t);

    // All properties, for the renderer.
    const std::map<std::string, float, std::less<>>& floats() const { return mFloats; }
    const std::map<std::string, glm::vec4, std::less<>>& colors() const { return mColors; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return mTextures; }
    const std::map<std::string, std::vector<float>, std::less<>>& floatArrays() const { return mFloatArrays; }
    const std::map<std::string, std::vector<glm::vec4>, std::less<>>& colorArrays() const { return mColorArrays; }

private:
    void AddShaderDefaults();
    std::string mShader;
    std::map<std::string, float, std::less<>> mFloats;
    std::map<std::string, glm::vec4, std::less<>> mColors;
    std::map<std::string, TextureSlot, std::less<>> mTextures;
    std::map<std::string, std::vector<float>, std::less<>> mFloatArrays;
    std::map<std::string, std::vector<glm::vec4>, std::less<>> mColorArrays;
    std::set<std::string, std::less<>> mKeywords;
};

}  // namespace engine
