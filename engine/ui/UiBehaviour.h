// Base of the interface components (canvas, images, texts, buttons, scroll views, layout). The
// interface system walks canvases every frame and sorts each object's components by this kind,
// so no component has to register itself anywhere. Not for game behaviours.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class UiBehaviour : public Component {
public:
    enum class Kind { Canvas, CanvasGroup, Graphic, Button, ScrollRect, RectMask, LayoutGroup, LayoutElement,
                      ContentSizeFitter, Other };
    // What the interface system treats this component as.
    virtual Kind uiKind() const { return Kind::Other; }
    // The object's rectangle (added on first use when missing).
    RectTransform& rectTransform() const;
};

}  // namespace engine
