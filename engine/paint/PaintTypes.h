// Plain values shared by the paint layer's painters, hitters and textures: the blend modes, the
// mask a painter paints through, one hit on a paintable mesh and a stroke handed to painters.
// No behaviour here; see Paint.h for how the pieces fit.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class Paintable;
class Texture;

// How a painter changes the texels under its brush (k is the brush weight at a texel, 0..1).
enum class PaintBlend {
    Premultiplied,  // paint over: texel = src + texel * (1 - src.a), src = (rgb * a, a) * opacity * k
    Blur,           // texel moves towards the local average of what is painted, by strength * k
    Erase,          // texel fades towards transparent, by opacity * k
    Restore,        // texel moves back towards the texture's state at activation, by opacity * k
};

// Where a PaintableTexture's texels live and are painted.
enum class PaintBackend {
    Auto,  // the GPU when the run has a GL context, else the CPU
    Gpu,   // a render texture painted by small shaders
    Cpu,   // a CPU picture painted texel by texel (uploaded as a texture when there is GL)
};

// A texture a painter paints through: the brush weight is multiplied by one channel of it,
// sampled at the painted texel's texture coordinate moved by scale and offset.
struct PaintMask {
    std::shared_ptr<Texture> texture;  // nullptr: no mask
    glm::vec2 scale{1.0f};             // mask coordinate = uv * scale + offset (as a material's _ST)
    glm::vec2 offset{0.0f};
    glm::vec4 channel{0, 0, 0, 1};     // weights of r, g, b, a summed into the mask value (alpha by default)
    bool invert = false;               // paint where the mask is empty instead
};

// One place a hitter found on a paintable mesh.
struct PaintHit {
    glm::vec3 point{0.0f};   // world position
    glm::vec3 normal{0.0f};  // world surface normal there, facing the cast
    glm::vec2 uv{0.0f};      // the mesh's texture coordinate there
    float distance = 0.0f;   // along the cast from its origin
    int triangle = -1;       // triangle number within the mesh (all submeshes in order)
    Paintable* paintable = nullptr;
};

// What a hitter hands to its painters: a polyline of world points painted as one stroke (one
// point paints a single stamp), with the surface normal the decal painters project along.
struct PaintStroke {
    std::vector<glm::vec3> points;
    bool separateSegments = false;   // true: points taken two by two as unconnected segments
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    Paintable* paintable = nullptr;  // the paintable the points lie on, or nullptr
};

}  // namespace engine
