/*
 * Stores a material's values by name in one map per kind, plus a set of keywords, without touching
 * GL. The shader is held only by name and looked up when needed, so a material can name a shader
 * that does not exist: it logs a line and gets no defaults. Construction, SetShader and
 * CopyPropertiesFrom all end in AddShaderDefaults, which fills gaps and never overwrites a value
 * already there.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace engine {

Material::Material(std::string shaderName) : mShader(std::move(shaderName)) {
    if (!Shaders::Has(mShader)) Log::Write("Material: no shader named \"" + mShader + "\"; it will not be drawn");
    AddShaderDefaults();
}

// try_emplace leaves existing entries alone, so a "_Color" set earlier survives a change of
// shader. Texture properties get an empty slot, so HasProperty is true for them while GetTexture
// still gives nullptr. mShader must be set before this runs.
void Material::AddShaderDefaults() {
    const ShaderSource* src = Shaders::Find(mShader);
    if (!src) return;
    for (const ShaderProperty& p : src->properties) {
        switch (p.kind) {
            case ShaderProperty::Kind::Float: mFloats.try_emplace(p.name, p.value.x); break;
            case ShaderProperty::Kind::Color: mColors.try_emplace(p.name, p.value); break;
            case ShaderProperty::Kind::Texture: mTextures.try_emplace(p.name, TextureSlot{}); break;
        }
    }
}

void Material::SetShader(std::string shaderName) {
    mShader = std::move(shaderName);
    if (!Shaders::Has(mShader)) Log::Write("Material: no shader named \"" + mShader + "\"; it will not be drawn");
    AddShaderDefaults();
}

int Material::queue() const {
    // Any value from 0 up overrides the shader, 0 included. With -1 and a shader queue of 3000 the
    // result is 3000, which isTransparent counts as transparent. The lookup is repeated on each
    // call, so a new shader takes effect at once.
    if (renderQueue >= 0) return renderQueue;
    const ShaderSource* src = Shaders::Find(mShader);
    return src ? src->queue : RenderQueue::Geometry;
}

void Material::SetColor(std::string_view prop, glm::vec4 c) {
    // The maps compare with std::less<>, so find takes the string_view directly and a std::string
    // key is built only for a new property.
    auto it = mColors.find(prop);
    if (it != mColors.end()) it->second = c;
    else mColors.emplace(std::string(prop), c);
}

glm::vec4 Material::GetColor(std::string_view prop, glm::vec4 fallback) const {
    auto it = mColors.find(prop);
    return it == mColors.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view prop, float v) {
    auto it = mFloats.find(prop);
    if (it != mFloats.end()) it->second = v;
    else mFloats.emplace(std::string(prop), v);
}

float Material::GetFloat(std::string_view prop, float fallback) const {
    auto it = mFloats.find(prop);
    return it == mFloats.end() ? fallback : it->second;
}

void Material::SetTexture(std::string_view prop, std::shared_ptr<Texture> texture) {
    auto it = mTextures.find(prop);
    if (it == mTextures.end()) it = mTextures.emplace(std::string(prop), TextureSlot{}).first;
    it->second.texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view prop) const {
    auto it = mTextures.find(prop);
    return it == mTextures.end() ? nullptr : it->second.texture;
}

void Material::SetTextureScale(std::string_view prop, glm::vec2 scale) {
    auto it = mTextures.find(prop);
    // Setting a scale or offset before any texture creates the slot, so the property then exists
    // with a null texture.
    if (it == mTextures.end()) it = mTextures.emplace(std::string(prop), TextureSlot{}).first;
    it->second.scale = scale;
}

void Material::SetTextureOffset(std::string_view prop, glm::vec2 offset) {
    auto it = mTextures.find(prop);
    if (it == mTextures.end()) it = mTextures.emplace(std::string(prop), TextureSlot{}).first;
    it->second.offset = offset;
}

glm::vec2 Material::GetTextureScale(std::string_view prop) const {
    auto it = mTextures.find(prop);
    return it == mTextures.end() ? glm::vec2(1.0f) : it->second.scale;
}

glm::vec2 Material::GetTextureOffset(std::string_view prop) const {
    auto it = mTextures.find(prop);
    return it == mTextures.end() ? glm::vec2(0.0f) : it->second.offset;
}

void Material::SetFloatArray(std::string_view prop, std::vector<float> values) {
    mFloatArrays[std::string(prop)] = std::move(values);
}

// The pointer leads into this material's map: a later SetFloatArray of the same name changes what
// it shows, and CopyPropertiesFrom may leave it dangling.
const std::vector<float>* Material::GetFloatArray(std::string_view prop) const {
    auto it = mFloatArrays.find(prop);
    return it == mFloatArrays.end() ? nullptr : &it->second;
}

void Material::SetColorArray(std::string_view prop, std::vector<glm::vec4> values) {
    mColorArrays[std::string(prop)] = std::move(values);
}

const std::vector<glm::vec4>* Material::GetColorArray(std::string_view prop) const {
    auto it = mColorArrays.find(prop);
    return it == mColorArrays.end() ? nullptr : &it->second;
}

void Material::EnableKeyword(std::string_view keyword) {
    // Each keyword becomes a #define in the shader, and one without a name would not compile.
    if (!keyword.empty()) mKeywords.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Found first and erased by iterator, because std::set::erase takes a string_view as key only
    // from C++23 on.
    auto it = mKeywords.find(keyword);
    if (it != mKeywords.end()) mKeywords.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return mKeywords.find(keyword) != mKeywords.end(); }

bool Material::HasProperty(std::string_view prop) const {
    return mFloats.count(prop) || mColors.count(prop) || mTextures.count(prop) || mFloatArrays.count(prop) ||
           mColorArrays.count(prop);
}

// Replaces rather than merges: properties that only this material had are gone, unless its shader
// declares them, in which case they return with their default values. The queue override is copied
// too; `name` is not. Textures are shared with the other material, not duplicated.
void Material::CopyPropertiesFrom(const Material& other) {
    mFloats = other.mFloats;
    mColors = other.mColors;
    mTextures = other.mTextures;
    mFloatArrays = other.mFloatArrays;
    mColorArrays = other.mColorArrays;
    mKeywords = other.mKeywords;
    renderQueue = other.renderQueue;
    AddShaderDefaults();
}

// `a` decides which colours and floats are written: one missing from `b` keeps a's value, and one
// found only in `b` is skipped. For example 0.2 and 0.6 at t = 0.25 give 0.3. Arrays, shader and
// renderQueue stay as they are. `a` may be this very material, since each key then exists already
// and is written in place, adding nothing to the map being walked.
void Material::Lerp(const Material& a, const Material& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (auto& [k, va] : a.mColors) {
        auto it = b.mColors.find(k);
        SetColor(k, it == b.mColors.end() ? va : va + (it->second - va) * t);
    }
    for (auto& [k, va] : a.mFloats) {
        auto it = b.mFloats.find(k);
        SetFloat(k, it == b.mFloats.end() ? va : va + (it->second - va) * t);
    }
    const Material& pick = t >= 0.5f ? b : a;
    // Slots are laid over this material's own, so textures that `pick` lacks remain, whereas the
    // keywords are replaced as a whole.
    for (auto& [k, slot] : pick.mTextures) mTextures[k] = slot;
    mKeywords = pick.mKeywords;
}

}  // namespace engine
