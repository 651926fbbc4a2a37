// A scroll view: its content RectTransform moves under a drag, keeps gliding (inertia) after the
// finger lifts, and springs back (elasticity) or stops (clamped) at the ends. The viewport (the
// scroll view's own rectangle unless one is set) masks the content. RectMask masks any subtree
// to its rectangle. The content must be a child of the viewport. Driven by the interface system.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class ScrollRect : public UiBehaviour {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept per second
    // Raised with the normalised position whenever the content moves.
    Event<glm::vec2> onValueChanged;

    Kind uiKind() const override { return Kind::ScrollRect; }
    // Content velocity in canvas units per second.
    glm::vec2 velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = glm::vec2(0.0f); }
    bool dragging() const { return mDragging; }
    // 0..1 per axis: (0, 0) content at its lower-left end, (1, 1) at its upper-right end; 1 in y is the top.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);

    // Driven by the interface system (screen points in game-view pixels).
    void BeginDrag(glm::vec2 screenPoint);
    void Drag(glm::vec2 screenPoint);
    void EndDrag();
    void Step(float dt);
    RectTransform& viewRect() const;

    void OnDisable() override;

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 p);

    bool mDragging = false;
    glm::vec2 mPointerStart{0.0f};
    glm::vec2 mContentStart{0.0f};
    glm::vec2 mVelocity{0.0f};
    glm::vec2 mPrevPosition{0.0f};
    bool mHasPrev = false;
};

// Clips everything below it to its rectangle (axis-aligned; rotation is ignored).
class RectMask : public UiBehaviour {
public:
    Kind uiKind() const override { return Kind::RectMask; }
};

}  // namespace engine
