// Automatic layout: horizontal, vertical and grid groups place (and optionally size) their
// active children; a content size fitter sizes an object to what its group or text needs (for
// scroll contents); a layout element overrides an object's sizes or takes it out of layout.
// Groups drive their children's anchors (upper left), anchoredPosition and, when controlling
// size, sizeDelta; the interface system applies them every frame before drawing and hit tests.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

// Overrides the sizes layout groups see for this object (negative: not overridden).
class LayoutElement : public UiBehaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f, minHeight = -1.0f;
    float preferredWidth = -1.0f, preferredHeight = -1.0f;
    float flexibleWidth = -1.0f, flexibleHeight = -1.0f;
    Kind uiKind() const override { return Kind::LayoutElement; }
};

// Sizes an element offers a group along one axis.
struct LayoutSizes {
    float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
};

class LayoutGroup : public UiBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    Kind uiKind() const override { return Kind::LayoutGroup; }
    // Places the children inside `rect` (the group's local rectangle).
    virtual void Arrange(const UiRect& rect) = 0;
    // The group's own sizes along an axis (0 x, 1 y); `width` is its width when asking for y.
    virtual LayoutSizes Sizes(int axis, float width) = 0;

protected:
    // Active children that take part in layout, in order.
    std::vector<RectTransform*> LayoutChildren() const;
    // Puts a child at `pos` from the group's left (axis 0) or top (axis 1) edge with `size` along that axis.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, const UiRect& rect);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;   // set the children's width from their layout sizes
    bool childControlHeight = false;
    bool childForceExpandWidth = false;  // share spare width among the children
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void Arrange(const UiRect& rect) override;
    LayoutSizes Sizes(int axis, float width) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mAxis(mainAxis) {}
    LayoutSizes ChildSizes(RectTransform& child, int axis, float width, const UiRect* rect) const;
    int mAxis;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Axis { Horizontal, Vertical };  // fill rows first, or columns first
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Axis startAxis = Axis::Horizontal;

    void Arrange(const UiRect& rect) override;
    LayoutSizes Sizes(int axis, float width) override;
    // Columns and rows used for `count` children in a rectangle of that size.
    glm::ivec2 GridSize(int count, glm::vec2 size) const;
};

// Sizes its own rectangle from its layout group or text (typical for scroll contents).
class ContentSizeFitter : public UiBehaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
    Kind uiKind() const override { return Kind::ContentSizeFitter; }
    // Resizes the rectangle (called by the interface system with the parent's rectangle).
    void Fit(const UiRect& parentRect);
};

namespace UiLayout {
// The sizes an object offers along an axis: its layout element, else its group, else its graphic.
LayoutSizes Sizes(RectTransform& rt, int axis, float width);
}  // namespace UiLayout

}  // namespace engine
