/*
 * Turns a stroke or a single point into one brush operation and offers it to the textures in
 * range. Paint builds the segments, lets the subclass set the shape, then filters paintables by
 * layer and by world box and textures by group before calling Apply, which does the finer triangle
 * test. The return values count the textures for which Apply succeeded, so 0 means nothing was
 * painted.
 */
#include "engine/paint/Painter.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/paint/PaintGpu.h"
#include "engine/paint/Paintable.h"
#include "engine/paint/PaintableTexture.h"

namespace engine {

namespace {

// True when two boxes touch.
bool Touch(const Bounds& a, const Bounds& b) {
    glm::vec3 d = glm::abs(a.center - b.center);
    glm::vec3 e = a.extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

}  // namespace

void Painter::SetPremultiplied(glm::vec4 channelWeights) {
    blend = PaintBlend::Premultiplied;
    weights = channelWeights;
}

void Painter::SetBlur(float blurStrength, glm::vec4 channelWeights) {
    blend = PaintBlend::Blur;
    strength = blurStrength;
    weights = channelWeights;
}

void Painter::FillCommon(detail::BrushOp& op) const {
    // Keeps the radius above zero, since the falloff divides by it.
    op.radius = std::max(radius, 1e-6f);
    op.hardness = hardness;
    op.blend = blend;
    op.color = color;
    op.opacity = opacity;
    op.strength = strength;
    op.blurTexels = blurTexels;
    op.weights = weights;
    op.mask = mask;
}

int Painter::Paint(const PaintStroke& stroke) {
    if (stroke.points.empty()) return 0;
    detail::BrushOp op;
    FillCommon(op);
    if (stroke.separateSegments) {
        // The points are already pairs; an odd last one has no partner and is dropped, so 5 points
        // give 2 segments and a single point gives none.
        op.segments.assign(stroke.points.begin(), stroke.points.end() - (stroke.points.size() % 2));
    } else if (stroke.points.size() == 1) {
        op.segments = {stroke.points[0], stroke.points[0]};
    } else {
        // Neighbouring segments share a point: A, B, C becomes A-B and B-C, four entries in all.
        for (size_t i = 0; i + 1 < stroke.points.size(); ++i) {
            op.segments.push_back(stroke.points[i]);
            op.segments.push_back(stroke.points[i + 1]);
        }
    }
    if (op.segments.empty()) return 0;
    Shape(stroke, op);

    Bounds reach = Bounds::FromMinMax(stroke.points.front(), stroke.points.front());
    for (const glm::vec3& p : stroke.points) reach.Encapsulate(p);
    reach.extents += glm::vec3(Reach());

    int painted = 0;
    // A copy, so the loop is not upset if a paintable is enabled or disabled while Apply runs.
    std::vector<Paintable*> list = Paintable::all();
    for (Paintable* p : list) {
        if (!p->isActiveAndEnabled() || !(layerMask & (1 << p->gameObject().layer))) continue;
        if (!Touch(p->worldBounds(), reach)) continue;
        for (PaintableTexture* t : p->textures()) {
            if (!t->enabled() || t->group != group) continue;
            if (t->Apply(op)) ++painted;
        }
    }
    return painted;
}

int Painter::PaintAt(glm::vec3 point, glm::vec3 normal) {
    return Paint(PaintStroke{.points = {point}, .normal = normal});
}

int Painter::PaintLine(glm::vec3 from, glm::vec3 to, glm::vec3 normal) {
    return Paint(PaintStroke{.points = {from, to}, .normal = normal});
}

int Painter::PaintEverywhere(Paintable& target) {
    detail::BrushOp op;
    FillCommon(op);
    // No segments are needed, because Apply skips the reach test for this shape; layerMask is not
    // consulted either.
    op.shape = detail::BrushOp::Shape::Everywhere;
    int painted = 0;
    for (PaintableTexture* t : target.textures()) {
        if (!t->enabled() || t->group != group) continue;
        if (t->Apply(op)) ++painted;
    }
    return painted;
}

void PaintSphere::Shape(const PaintStroke&, detail::BrushOp& op) const { op.shape = detail::BrushOp::Shape::Sphere; }

void PaintDecal::Shape(const PaintStroke& stroke, detail::BrushOp& op) const {
    op.shape = detail::BrushOp::Shape::Decal;
    glm::vec3 dir = useHitNormal ? -stroke.normal : direction;
    // A zero direction cannot be normalised (it would give NaN), so it becomes +Z.
    op.direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
    op.depth = depth < 0.0f ? radius : depth;
    op.normalLimit = normalLimit;
}

float PaintDecal::Reach() const { return std::max(radius, depth < 0.0f ? radius : depth); }

}  // namespace engine
