// The scene's warm key light (a directional light; its direction is its transform's forward)
// and the ambient settings of the run. The renderer uses the brightest enabled light.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Soft };

class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    glm::vec4 color{1.0f, 0.94f, 0.84f, 1.0f};  // warm white
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.55f;  // 0: no darkening, 1: no key light at all in the shadow

    // The direction the light travels in world space (the transform's forward).
    glm::vec3 direction() const;
    // The enabled light the renderer uses (highest intensity), or nullptr.
    static Light* main();
    // Every enabled light.
    static const std::vector<Light*>& all();

    void OnEnable() override;
    void OnDisable() override;
};

enum class AmbientMode { Flat, Trilight };

// Ambient light of the run: one flat colour, or a sky / equator / ground gradient by normal.
struct RenderSettings {
    AmbientMode ambientMode = AmbientMode::Trilight;
    glm::vec4 ambientLight{0.50f, 0.47f, 0.50f, 1.0f};         // Flat
    glm::vec4 ambientSkyColor{0.58f, 0.58f, 0.68f, 1.0f};      // Trilight, normals up
    glm::vec4 ambientEquatorColor{0.52f, 0.46f, 0.48f, 1.0f};  // Trilight, sideways
    glm::vec4 ambientGroundColor{0.36f, 0.31f, 0.31f, 1.0f};   // Trilight, normals down
    float ambientIntensity = 1.0f;
    float shadowDistance = 12.0f;  // shadows are drawn this far from the camera

    // The settings of this run (fresh defaults for every run).
    static RenderSettings& Get();
};

}  // namespace engine
