// Painters: the brushes that hitters drive. A painter has a colour, a world radius, a hardness
// (soft edge), an opacity, a blend mode and an optional mask; given a stroke (world points on a
// surface) it paints every paintable texture of its group within reach. Put painters on the
// same object as a hitter (HitScreen, HitBetween, HitPosition), or call Paint* directly.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/paint/PaintTypes.h"

namespace engine {

class Paintable;
namespace detail {
struct BrushOp;
}

class Painter : public Component {
public:
    glm::vec4 color{1.0f};        // straight-alpha colour painted
    float radius = 0.1f;          // world units
    // Edge softness: the weight is clamp((1 - distance / radius) * hardness, 0, 1), smoothed, so 1
    // fades from the centre, 3 keeps the inner two thirds full, and a huge value is a hard disc.
    float hardness = 1.0f;
    float opacity = 1.0f;         // scales the colour's alpha (paint, erase and restore)
    PaintBlend blend = PaintBlend::Premultiplied;
    float strength = 1.0f;        // blur: how far a texel moves towards the local average per stroke
    float blurTexels = 2.0f;      // blur: reach of the local average, in texels
    glm::vec4 weights{1.0f};      // per channel (r, g, b, a): how much of the change is kept
    PaintMask mask;               // paint only where this texture allows
    int group = 0;                // paints the PaintableTexture components of this group
    int layerMask = ~0;           // paints paintables whose object layer is in the mask

    // Premultiplied-alpha paint with channel weights.
    void SetPremultiplied(glm::vec4 channelWeights = glm::vec4(1.0f));
    // Blur of what is painted with a strength and channel weights.
    void SetBlur(float blurStrength = 1.0f, glm::vec4 channelWeights = glm::vec4(1.0f));

    // Paints a stroke; returns the number of textures painted.
    int Paint(const PaintStroke& stroke);
    // One stamp at a world point with the surface normal there.
    int PaintAt(glm::vec3 point, glm::vec3 normal = {0, 1, 0});
    // A gapless line between two world points.
    int PaintLine(glm::vec3 from, glm::vec3 to, glm::vec3 normal = {0, 1, 0});
    // Applies the blend with full brush weight to every texel of the paintable (mask and weights apply).
    int PaintEverywhere(Paintable& target);

protected:
    // Fills the brush shape of an operation for a stroke (sphere or projected decal).
    virtual void Shape(const PaintStroke& stroke, detail::BrushOp& op) const = 0;
    // How far from the stroke's points the brush can reach, in world units.
    virtual float Reach() const { return radius; }

private:
    void FillCommon(detail::BrushOp& op) const;
};

// Paints inside a world-space sphere (a capsule along a stroke): every surface within the radius.
class PaintSphere : public Painter {
protected:
    void Shape(const PaintStroke& stroke, detail::BrushOp& op) const override;
};

// Paints a disc projected onto the surface along the hit normal (or a fixed direction): only
// surfaces facing the projection and within `depth` of the stroke are painted, so thin objects
// are not painted through to their back.
class PaintDecal : public Painter {
public:
    bool useHitNormal = true;            // project along the stroke's normal
    glm::vec3 direction{0, 0, 1};        // else along this world direction (into the surface)
    float depth = -1.0f;                 // reach along the projection; below 0: the radius
    float normalLimit = 0.0f;            // cosine: surfaces turned further away are not painted

protected:
    void Shape(const PaintStroke& stroke, detail::BrushOp& op) const override;
    float Reach() const override;
};

}  // namespace engine
