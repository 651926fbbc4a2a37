// The marble design's shared data: its sub-steps, the tuning of the dish, the fluid and the
// three hands-on steps, the polish colours, and a small curve type for the animation profiles.
// Plain data; the controllers (MarblePaintingController.h, Pouring/Stirring/DippingController.h)
// read it. Made once per scene by MarbleScene.cpp and shared by pointer.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/fluid/FluidSurface.h"

namespace engine {
class Material;
class Sprite;
class Texture2D;
}  // namespace engine

// The marble design's sub-steps; they are played Pouring -> Stiring -> Dipping.
enum class MarblePaintingSubState { None = 0, Pouring = 1, Dipping = 2, Stiring = 3 };
const char* MarblePaintingSubStateName(MarblePaintingSubState s);

// A curve through keys (time, value), straight between keys and flat beyond the ends.
struct MarbleCurve {
    std::vector<glm::vec2> keys;
    float Evaluate(float t) const;
    // The time of the last key (0 when empty).
    float Length() const { return keys.empty() ? 0.0f : keys.back().x; }
};

struct MarblePaintingConfig {
    int resolution = 256;        // side of the water-surface and nail textures and of the fluid buffers
    float viscosity = 1e-8f;     // fluid viscosity
    float stirForce = 1600.0f;   // force per unit of needle movement
    float exponent = 20000.0f;   // sharpness of the force spot, times the frame time
    std::shared_ptr<engine::Material> circleFluidsMaterial;  // the dish while pouring (ring colours)
    std::shared_ptr<engine::Material> stableFluidsMaterial;  // the dish from stirring on (the surface texture)
    glm::vec4 initialColor{0.86f, 0.93f, 0.96f, 0.25f};     // clear water; its alpha marks water without polish
    std::shared_ptr<engine::FluidSurface> waterSurfaceTexture;  // the current picture of the dish
    std::shared_ptr<engine::Texture2D> nailTexture;             // the pattern that goes onto the nail
};

// One polish colour of the pouring step.
struct PouringColorConfig {
    std::shared_ptr<engine::Sprite> uiSprite;  // the colour button's picture
    glm::vec4 paintColor{1.0f};
    std::string name;  // for logs and the button's object name
};

struct PouringConfig {
    std::vector<PouringColorConfig> colors;  // button order; the first is preselected
    bool autopourDropletOnColorChosen = true;
    int minimumDropletsAmountToFinishStep = 6;
    float dropletDelay = 0.33f;
    int dropletPower = 16;
    float dropletSpreadTime = 0.5f;
    MarbleCurve dropletSpreadAnimation{{{0.0f, 0.0f}, {0.35f, 0.6f}, {1.0f, 1.0f}}};
    float dropletsMinInterval = 1.0f;
    int tutorialMinInterval = 2;
};

struct StiringConfig {
    float stiringStartDelay = 0.33f;
    float moveSpeedX = 1.0f, moveSpeedY = 1.0f;
    float moveLimit = 0.5f;
    float moveMaxDistance = 0.5f;
    float hightChange = 0.3f;
    glm::vec3 topRotation{-100.0f, 265.0f, 0.0f};
    glm::vec3 botRotation{-90.0f, 265.0f, 0.0f};
    MarbleCurve heightChangeAnimation{{{0.0f, 0.0f}, {0.6f, 0.8f}, {1.0f, 1.0f}}};
};

struct DippingConfig {
    float dippingAnimationTime = 4.0f;
    float applyTime = 3.0f;
    MarbleCurve fluidBlendShapeAnimation{{{0.0f, 0.0f}, {1.6f, 0.0f}, {2.6f, 1.0f}, {3.2f, 1.0f}, {4.0f, 0.0f}}};
};

// The polish colours of the marble design, in button order (a soft pastel set).
std::vector<PouringColorConfig> DefaultMarbleColors();
