// Tweens of 2D interface layout: the anchored position of a RectTransform (engine/ui). Kept out
// of Tween.h so that code without an interface does not see the UI headers. Header-only: it only
// touches the RectTransform's public fields. Rotation and scale of interface objects live on
// their Transform, so Tween::Scale / Tween::LocalRotate work on them as on any object.
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Anchored position of `rect` to `target` (canvas units).
inline Tween AnchorPos(RectTransform& rect, glm::vec2 target, float duration) {
    RectTransform* r = &rect;
    Tween t = Tween::To<glm::vec2>([r] { return r->anchoredPosition; }, [r](glm::vec2 v) { r->anchoredPosition = v; },
                                   target, duration);
    t.SetTarget(r).SetLink(rect);
    return t;
}

// Only the x / y of the anchored position.
inline Tween AnchorPosX(RectTransform& rect, float target, float duration) {
    RectTransform* r = &rect;
    Tween t = Tween::To<float>([r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; },
                               target, duration);
    t.SetTarget(r).SetLink(rect);
    return t;
}
inline Tween AnchorPosY(RectTransform& rect, float target, float duration) {
    RectTransform* r = &rect;
    Tween t = Tween::To<float>([r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; },
                               target, duration);
    t.SetTarget(r).SetLink(rect);
    return t;
}

// Size delta of `rect` to `target`.
inline Tween SizeDelta(RectTransform& rect, glm::vec2 target, float duration) {
    RectTransform* r = &rect;
    Tween t = Tween::To<glm::vec2>([r] { return r->sizeDelta; }, [r](glm::vec2 v) { r->sizeDelta = v; }, target,
                                   duration);
    t.SetTarget(r).SetLink(rect);
    return t;
}

}  // namespace engine
