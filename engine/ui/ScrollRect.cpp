/*
 * Scrolls a content rectangle inside a view by changing its anchoredPosition. BeginDrag records
 * the starting pointer and content positions, Drag places the content relative to them, and Step,
 * run with the frame time, measures the drag speed and afterwards glides or springs the content.
 * CalculateOffset supplies the correction that brings content back to its limits, and the position
 * changes go through SetContentPosition, which respects locked axes and raises the change event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// How far content goes when dragged `overStretching` past its end (a rubber band).
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result grows ever more slowly and stays below viewSize: with a view of 100, stretching
    // by 100 yields about 35.5. The sign follows the input.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of e^-x, which keeps the spring stable for long frames.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // A step that reaches or passes the target is snapped onto it with zero velocity, so the
    // spring doesn't swing back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return *v;
    return rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    UiRect r = viewRect().rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    RectTransform& view = viewRect();
    // Content corners go to the screen and back into the view's local space, so differing scale or
    // rotation is accounted for before bounds are compared.
    glm::mat3 toView = glm::inverse(view.localToScreenMatrix()) * c->localToScreenMatrix();
    UiRect r = c->rect();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (glm::vec2 p : {r.min(), r.max(), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
        glm::vec2 q = glm::vec2(toView * glm::vec3(p, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    Bounds b{lo, hi};
    // Content smaller than the view behaves as if it filled the view, aligned by its pivot.
    Bounds v = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = v.size()[axis] - b.size()[axis];
        if (excess > 0.0f) {
            // With a view of 100, content of 60 and pivot 1, the lower bound drops by 40 and the
            // upper stays, which pins the content to the top or right.
            b.min[axis] -= excess * c->pivot[axis];
            b.max[axis] += excess * (1.0f - c->pivot[axis]);
        }
    }
    return b;
}

// Returns the correction needed after moving the content by `delta`. With a view of 0 to 100 and
// content of -50 to 150, a delta of 70 puts the lower edge at 20, so the result is -20. Locked
// axes and unrestricted movement give 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds v = ViewBounds(), c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float lo = c.min[axis] + delta[axis], hi = c.max[axis] + delta[axis];
        if (lo > v.min[axis] + 1e-4f) offset[axis] = v.min[axis] - lo;
        else if (hi < v.max[axis] - 1e-4f) offset[axis] = v.max[axis] - hi;
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // The event is raised only on a real change, after the new position is stored, so listeners
    // receive the updated normalized position.
    if (p != c->anchoredPosition) {
        c->anchoredPosition = p;
        onValueChanged.Raise(normalizedPosition());
    }
}

void ScrollRect::BeginDrag(glm::vec2 screenPoint) {
    RectTransform* c = content.Get();
    if (!c) return;
    mDragging = true;
    mVelocity = glm::vec2(0.0f);
    mPointerStart = viewRect().ScreenToLocal(screenPoint);
    mContentStart = c->anchoredPosition;
}

void ScrollRect::Drag(glm::vec2 screenPoint) {
    RectTransform* c = content.Get();
    if (!mDragging || !c) return;
    glm::vec2 delta = viewRect().ScreenToLocal(screenPoint) - mPointerStart;
    glm::vec2 position = mContentStart + delta;
    // The bounds reflect where the content is now, so the delta is taken from its current position
    // and not from the drag's start.
    glm::vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        // Adding the offset has put the content exactly on its limit; this lets part of the
        // overshoot back in. An offset of -20 in a view of 100 leaves it about 9.9 past the edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], v.size()[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::EndDrag() { mDragging = false; }

void ScrollRect::OnDisable() {
    mDragging = false;
    mVelocity = glm::vec2(0.0f);
    // Forgetting the previous position keeps a move made while disabled from being read as drag
    // speed.
    mHasPrev = false;
}

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    if (!c || dt <= 0.0f) return;
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!mDragging && (offset != glm::vec2(0.0f) || mVelocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = mVelocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                // Speeds under 1 unit per second are cut to zero so that the motion comes to an
                // end; the inertia branch does the same.
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                mVelocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: a rate of 0.25
                // halves the speed in half a second.
                mVelocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(mVelocity[axis]) < 1.0f) mVelocity[axis] = 0.0f;
                position[axis] += mVelocity[axis] * dt;
            } else {
                mVelocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The glide may have crossed a limit in this step, so the new position is checked
            // again before it is applied.
            glm::vec2 o = CalculateOffset(position - c->anchoredPosition);
            position += o;
        }
        SetContentPosition(position);
    }
    if (mDragging && inertia && mHasPrev) {
        glm::vec2 v = (c->anchoredPosition - mPrevPosition) / dt;
        // Blending smooths out uneven pointer movement: a 0.02 s frame takes 20% of the new speed,
        // and from 0.1 s up it replaces the old one.
        mVelocity = glm::mix(mVelocity, v, std::min(1.0f, dt * 10.0f));
    }
    mPrevPosition = c->anchoredPosition;
    mHasPrev = true;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds v = ViewBounds(), c = ContentBounds();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float range = c.size()[axis] - v.size()[axis];
        if (range <= 1e-4f) {
            // Content that fits has no range to divide by, so the value is just 1 or 0, depending
            // on whether the content starts below the view's lower edge.
            out[axis] = v.min[axis] > c.min[axis] ? 1.0f : 0.0f;
            continue;
        }
        out[axis] = (v.min[axis] - c.min[axis]) / range;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Bounds v = ViewBounds(), b = ContentBounds();
    glm::vec2 pos = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float range = b.size()[axis] - v.size()[axis];
        if (range <= 1e-4f) continue;
        // For a view of 0 to 100 and content 300 tall, p = 1 wants the lower edge at -200, which
        // lines up the tops; p = 0 lines up the bottoms.
        float wantedMin = v.min[axis] - std::clamp(p[axis], 0.0f, 1.0f) * range;
        pos[axis] += wantedMin - b.min[axis];
    }
    bool h = horizontal, vv = vertical;
    horizontal = vertical = true;  // setting the position works on both axes
    SetContentPosition(pos);
    horizontal = h;
    vertical = vv;
    // Clears leftover speed so the next Step doesn't glide away from the position just set.
    mVelocity = glm::vec2(0.0f);
}

// The other axis is read and written back through the same clamp, so if it was stretched past its
// end it returns to the limit.
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }

}  // namespace engine
