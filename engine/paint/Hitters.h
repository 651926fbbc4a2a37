// Hitters: components that decide where to paint and hand strokes to the painters on their own
// object. HitScreen paints where the pointer (or a given screen point) meets a paintable mesh as
// a camera sees it; HitBetween paints where the segment between two points meets a paintable (or
// along the whole segment); HitPosition paints at its own position. Each connects this frame's
// hits to the last frame's, sampled along the way, so a fast stroke has no gaps. They paint in
// Update while enabled.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/paint/PaintTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"

namespace engine {

class GameObject;
class Painter;
class Transform;

// What the hitters share: which paintables they see and how densely they sample a stroke.
class Hitter : public Component {
public:
    int layerMask = ~0;     // paintables whose object layer is in the mask
    float spacing = 0.5f;   // world distance between samples, as a fraction of the smallest painter radius
    int maxSamples = 48;    // samples per frame at most

    // The enabled painters on this object.
    std::vector<Painter*> painters() const;

protected:
    // Hands a stroke to every enabled painter of this object; the number of textures painted.
    int SendToPainters(const PaintStroke& stroke);
    // World distance wanted between two samples.
    float SampleStep() const;
    // Casts the rays rayAt(i / steps) for i = 0..steps against the paintables on the layers of
    // `mask` and paints their hits as strokes, joined where consecutive hits lie on the same
    // paintable; calls onHit for each hit (the first ray's only when raiseFirst). rayAt returns
    // false for no ray.
    void Sweep(int steps, int mask, const std::function<bool(float s, Ray& ray, float& length)>& rayAt,
               bool raiseFirst, const std::function<void(const PaintHit&)>& onHit);
    // Paints one polyline of hits.
    void PaintHits(const std::vector<PaintHit>& hits);
};

// Paints where the pointer meets a paintable mesh, as `camera` (or the main camera) sees it:
// only paintables on the camera's culling layers whose renderers are drawn.
class HitScreen : public Hitter {
public:
    // Raised for every hit this class paints, with its world point, normal and texture coordinate.
    static inline Event<const PaintHit&> HitPainted;

    Handle<Camera> camera;      // none: engine::Camera::main() each frame
    float maxDistance = std::numeric_limits<float>::infinity();
    // No paint while the pointer is over the 2D interface, nor for a press that began over it.
    bool ignoreWhileOverUi = true;

    // Paints one stamp where a screen point (game-view pixels from the bottom left) meets a
    // paintable; false when it meets none.
    bool PaintAtScreen(glm::vec2 screen);
    // Paints a gapless stroke from one screen point to another (sampled along the way); false when
    // no sample meets a paintable.
    bool PaintScreenLine(glm::vec2 from, glm::vec2 to);
    // Forgets the stroke in progress, so the next paint does not join it.
    void EndStroke() { mStroking = false; }

    void Update() override;
    void OnDisable() override { EndStroke(); }

private:
    Camera* ActiveCamera() const;
    bool ScreenLine(glm::vec2 from, glm::vec2 to, bool raiseFirst);
    bool mStroking = false;
    bool mPressOverUi = false;
    glm::vec2 mLastScreen{0.0f};
};

// Paints where the segment from a start point to an end point meets a paintable (Raycast), or
// along the whole segment (Line). The points follow two transforms, or stay where they are set.
class HitBetween : public Hitter {
public:
    enum class Mode { Raycast, Line };
    // Raised for every hit this class paints.
    static inline Event<const PaintHit&> HitPainted;

    Mode mode = Mode::Raycast;
    glm::vec3 lineNormal{0, 1, 0};  // Line mode: the normal handed to decal painters (world)

    // Follows two transforms (their objects are held by checked handles).
    void SetPoints(Transform* start, Transform* end);
    // Uses two fixed world points.
    void SetPoints(glm::vec3 start, glm::vec3 end);
    // The current world points.
    glm::vec3 startPoint() const;
    glm::vec3 endPoint() const;
    // Paints once for the current points (joined to the last paint when connected).
    int PaintNow();
    // Forgets the stroke in progress.
    void EndStroke() { mStroking = false; }

    void Update() override { PaintNow(); }
    void OnDisable() override { EndStroke(); }

private:
    Handle<GameObject> mStartObject, mEndObject;
    glm::vec3 mStart{0.0f}, mEnd{0.0f, -1.0f, 0.0f};
    bool mStroking = false;
    glm::vec3 mLastStart{0.0f}, mLastEnd{0.0f};
};

// Paints at its own world position every frame, joined to the last frame's position.
class HitPosition : public Hitter {
public:
    glm::vec3 normal{0, 1, 0};  // the normal handed to decal painters (world)

    // Paints once at the current position (joined to the last paint).
    int PaintNow();
    void EndStroke() { mStroking = false; }

    void Update() override { PaintNow(); }
    void OnDisable() override { EndStroke(); }

private:
    bool mStroking = false;
    glm::vec3 mLast{0.0f};
};

}  // namespace engine
