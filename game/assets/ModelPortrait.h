// Pictures of small models drawn on the CPU, so that an icon shows exactly the meshes and
// materials the scene shows: an orthographic view fitted to the model, lit as the game's "Lit"
// shader lights it (one key light, an ambient colour, glossy highlights, metals, emission,
// vertex colours; textures and shadows left out), supersampled, with a soft drop shadow under
// it on a transparent ground. For icons made once at load; far too slow for every frame.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bitmap.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}

namespace ModelPortrait {

// One mesh of the model with its materials (one per submesh, the last repeating when short) and
// its place in the model.
struct Piece {
    const engine::Mesh* mesh = nullptr;
    std::vector<const engine::Material*> materials;
    glm::mat4 model{1.0f};
};

struct View {
    int size = 160;               // side of the square picture, in pixels
    int supersample = 3;          // samples per pixel along each side
    glm::vec3 forward{0.0f, -0.87f, 0.5f};  // the direction the camera looks (model space)
    glm::vec3 up{0.0f, 0.0f, 1.0f};         // what shows upwards in the picture
    float margin = 0.1f;          // share of the side left clear on each side of the model
    glm::vec3 lightDir{-0.31f, 0.74f, -0.59f};   // towards the light
    glm::vec3 lightColor{1.0f, 0.96f, 0.89f};
    glm::vec3 ambientSky{0.7f, 0.64f, 0.72f};     // ambient from above (gamma-encoded)
    glm::vec3 ambientGround{0.5f, 0.4f, 0.5f};    // ambient from below
    glm::vec4 shadowColor{0.48f, 0.24f, 0.38f, 0.3f};  // the drop shadow (straight alpha)
    glm::vec2 shadowOffset{0.0f, -0.035f};  // share of the side, +y up
    float shadowSoftness = 0.03f;           // blur radius, share of the side
};

// The model drawn as `view` says: RGBA, bottom row first, transparent where nothing is.
engine::Bitmap Draw(const std::vector<Piece>& pieces, const View& view = {});

// The pieces of an object and its children (every mesh renderer switched on under the object,
// whether or not the object itself is shown now, each with its material slots), placed
// relative to the object itself.
std::vector<Piece> PiecesOf(const engine::GameObject& root);

}  // namespace ModelPortrait
