/*
 * Measures and places the children of layout groups and sizes objects to their content. Measuring
 * runs upwards: UiLayout::Sizes asks an object's group or graphics, and a group asks the same of
 * its children, so nested groups are measured by recursion. Placing runs downwards: Arrange gets
 * the group's rectangle, measures the direct children again and writes their anchors, size and
 * position through SetChildAlongAxis; nested groups need their own Arrange call. Horizontal comes
 * before vertical in Arrange and in Fit, because the height of wrapped text depends on its final
 * width.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The first enabled component of type T on the object, or nullptr; disabled ones count as absent,
// so a disabled group or element has no say in the layout.
template <class T>
T* Enabled(GameObject& go) {
    for (T* c : go.GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}
}  // namespace

namespace UiLayout {

// An enabled group speaks for the object and its graphics are then not asked; otherwise the
// largest preferred size among the enabled graphics counts. The width matters to graphics only for
// axis 1, where it is the width to wrap to.
LayoutSizes Sizes(RectTransform& rt, int axis, float width) {
    GameObject& go = rt.gameObject();
    LayoutSizes s;
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) {
        s = g->Sizes(axis, width);
    } else {
        float best = 0.0f;
        for (Graphic* gr : go.GetComponents<Graphic>()) {
            if (!gr->enabled()) continue;
            best = std::max(best, axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight(width));
        }
        s.preferred = best;
    }
    if (LayoutElement* e = Enabled<LayoutElement>(go)) {
        float mn = axis == 0 ? e->minWidth : e->minHeight;
        float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Negative values in a LayoutElement mean "not set" and leave the measured size; 0 is a
        // real value and replaces it.
        if (mn >= 0.0f) s.min = mn;
        if (pr >= 0.0f) s.preferred = pr;
        if (fl >= 0.0f) s.flexible = fl;
    }
    // Keeps preferred from falling below min, which the interpolation in Arrange relies on:
    // content of 80 with a minimum of 100 ends up preferring 100.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace UiLayout

// The children that take part, in hierarchy order. Measuring and arranging both start from this
// list, so they agree on the number of cells and gaps.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy() || go.destroyRequested()) continue;
        if (LayoutElement* e = Enabled<LayoutElement>(go); e && e->ignoreLayout) continue;
        out.push_back(&RectTransform::Of(go));
    }
    return out;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, const UiRect&) {
    // Anchored to the upper-left corner; positions measured from the left edge (x) or down from the top (y).
    child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.sizeDelta[axis] = size;
    // The position is that of the pivot, so the part of the size before it is added: pos 10, size
    // 40 and pivot 0.5 give x = 30. Downwards the sign flips and the pivot is counted from the
    // top, giving y = -30.
    if (axis == 0) child.anchoredPosition.x = pos + size * child.pivot.x;
    else child.anchoredPosition.y = -pos - size * (1.0f - child.pivot.y);
}

// ---------------------------------------------------------------------------------------------
// Horizontal and vertical groups
// ---------------------------------------------------------------------------------------------
LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float width,
                                                        const UiRect* rect) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (!control) {
        // Not controlled: the child keeps its own size.
        glm::vec2 size;
        // Arrange passes the group's rectangle, so the child is resolved against it; Sizes has
        // none to pass and uses the child's current rectangle.
        if (rect) {
            UiRect r;
            glm::vec2 p;
            child.Resolve(*rect, r, p);
            size = r.size();
        } else {
            size = child.rect().size();
        }
        s.min = s.preferred = size[axis];
    } else {
        s = UiLayout::Sizes(child, axis, width);
    }
    // Forced expansion gives a flexible share of at least 1, even to a child that keeps its own
    // size: its cell grows while the child does not.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Along the group's own axis sizes add up, across it the largest child decides. Three children
// preferring 30 with spacing 10 and padding 8 in all make 90 + 20 + 8 = 118. Without children only
// the padding remains.
LayoutSizes HorizontalOrVerticalLayoutGroup::Sizes(int axis, float width) {
    auto children = LayoutChildren();
    LayoutSizes total;
    bool main = axis == mAxis;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float innerWidth = std::max(0.0f, width - padding.horizontal());
    for (RectTransform* c : children) {
        // Children of a vertical group get the group's inner width when it controls their width.
        float childWidth = 0.0f;
        // Heights need a width first. A child of a horizontal group that controls widths is
        // measured at its preferred width, since the shares of the row are not known yet.
        if (axis == 1)
            childWidth = !childControlWidth ? c->rect().width
                         : mAxis == 1       ? innerWidth
                                            : UiLayout::Sizes(*c, 0, 0.0f).preferred;
        LayoutSizes s = ChildSizes(*c, axis, childWidth, nullptr);
        if (main) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    if (main && children.size() > 1) {
        float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += pad;
    total.preferred += pad;
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const UiRect& rect) {
    auto children = LayoutChildren();
    if (children.empty()) return;
    // Reverses only this local list; the hierarchy order stays as it is.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const float innerW = std::max(0.0f, rect.width - padding.horizontal());
    // Widths first (the heights of wrapped texts depend on them), then heights.
    std::vector<float> widths(children.size(), 0.0f);
    // The first pass fills widths[] in whichever branch it takes, and the second reads it to
    // measure heights. Swapping the passes would measure every height at width 0.
    for (int axis = 0; axis < 2; ++axis) {
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const float size = rect.size()[axis];
        const float padStart = axis == 0 ? padding.left : padding.top;
        const float inner = std::max(0.0f, size - (axis == 0 ? padding.horizontal() : padding.vertical()));
        const float align = axis == 0 ? AnchorX(childAlignment) : AnchorYFromTop(childAlignment);
        std::vector<LayoutSizes> sizes(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            sizes[i] = ChildSizes(*children[i], axis, axis == 1 ? widths[i] : innerW, &rect);
        // A child that keeps its own size: min and preferred are that size.
        auto own = [&](size_t i) { return sizes[i].preferred; };

        if (axis == mAxis) {
            float totalMin = 0.0f, totalPref = 0.0f, totalFlex = 0.0f;
            for (auto& sz : sizes) {
                totalMin += sz.min;
                totalPref += sz.preferred;
                totalFlex += sz.flexible;
            }
            // The early return on an empty list matters here: size() - 1 is unsigned and would
            // wrap around.
            const float gaps = spacing * static_cast<float>(children.size() - 1);
            const float available = inner - gaps;
            float pos = padStart;
            float flexMultiplier = 0.0f;
            const float surplus = available - totalPref;
            // Spare room goes to flexible children by share, or else shifts the whole row by the
            // alignment. With 290 available, preferred sizes 50 and 80 and shares 1 and 3, the
            // surplus of 160 gives 40 per share and cells of 90 and 200.
            if (surplus > 0.0f) {
                if (totalFlex <= 0.0f) pos += surplus * align;
                else flexMultiplier = surplus / totalFlex;
            }
            // Short of room: between each child's min and preferred size.
            float lerp = 1.0f;
            // Minimums of 20 and 20, preferred sizes of 100 and 60 and 100 available give (100 -
            // 40) / (160 - 40) = 0.5, so cells of 60 and 40. Below the total minimum it stays at 0
            // and the children run over the end. Equal totals skip the division and keep 1.
            if (totalPref > totalMin) lerp = std::clamp((available - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
            for (size_t i = 0; i < children.size(); ++i) {
                const auto& sz = sizes[i];
                float cell = sz.min + (sz.preferred - sz.min) * lerp + sz.flexible * flexMultiplier;
                if (control) {
                    SetChildAlongAxis(*children[i], axis, pos, cell, rect);
                    if (axis == 0) widths[i] = cell;
                } else {
                    // The child is aligned inside its cell: one of 50 in a cell of 90, centred,
                    // starts 20 further on.
                    SetChildAlongAxis(*children[i], axis, pos + (cell - own(i)) * align, own(i), rect);
                    if (axis == 0) widths[i] = own(i);
                }
                pos += cell + spacing;
            }
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                const auto& sz = sizes[i];
                // Across the axis a flexible child fills the inner size and others stop at their
                // preferred size, but min wins over both. With 100 inside, a preferred 150 is cut
                // to 100, while a min of 120 stays 120 and, centred, starts 10 before the padding
                // edge.
                float cap = sz.flexible > 0.0f ? size : sz.preferred;
                float required = std::max(sz.min, std::min(inner, cap));
                if (control) {
                    SetChildAlongAxis(*children[i], axis, padStart + (inner - required) * align, required, rect);
                    if (axis == 0) widths[i] = required;
                } else {
                    SetChildAlongAxis(*children[i], axis, padStart + (inner - own(i)) * align, own(i), rect);
                    if (axis == 0) widths[i] = own(i);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------------------------
glm::ivec2 GridLayoutGroup::GridSize(int count, glm::vec2 size) const {
    if (count <= 0) return {0, 0};
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Division rounded up, so a part-filled last row counts: 7 children in 3 columns give (7 +
        // 2) / 3 = 3 rows.
        rows = (count + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (count + rows - 1) / rows;
    } else {
        // n cells have only n - 1 gaps, so one extra gap lets each cell count as cell plus
        // spacing: 320 wide with cells of 100 and spacing 10 is 330 / 110 = 3 columns. The small
        // addition keeps an exact fit from being rounded down.
        float innerW = size.x - padding.horizontal() + spacing.x + 1e-3f;
        float innerH = size.y - padding.vertical() + spacing.y + 1e-3f;
        if (startAxis == Axis::Horizontal) {
            cols = std::max(1, static_cast<int>(std::floor(innerW / std::max(1e-3f, cellSize.x + spacing.x))));
            rows = (count + cols - 1) / cols;
        } else {
            rows = std::max(1, static_cast<int>(std::floor(innerH / std::max(1e-3f, cellSize.y + spacing.y))));
            cols = (count + rows - 1) / rows;
        }
    }
    // Columns beyond the number of children are dropped, so 3 children in a fixed 5 columns are
    // aligned as a row of 3.
    return {std::min(cols, count), rows};
}

LayoutSizes GridLayoutGroup::Sizes(int axis, float width) {
    int n = static_cast<int>(LayoutChildren().size());
    LayoutSizes s;
    if (axis == 0) {
        int cols = 1;
        if (constraint == Constraint::FixedColumnCount) cols = std::max(1, constraintCount);
        else if (constraint == Constraint::FixedRowCount) cols = n > 0 ? (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount) : 0;
        else cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(n, 1))))));
        cols = std::min(cols, std::max(n, 1));
        // A flexible grid can shrink to one column but prefers a roughly square shape: 7 children
        // give ceil(2.65) = 3 columns. With a fixed count min and preferred use the same columns.
        float minCols = constraint == Constraint::Flexible ? 1.0f : static_cast<float>(cols);
        s.min = padding.horizontal() + minCols * cellSize.x + (minCols - 1.0f) * spacing.x;
        s.preferred = padding.horizontal() + static_cast<float>(cols) * cellSize.x +
                      static_cast<float>(std::max(cols - 1, 0)) * spacing.x;
    } else {
        glm::ivec2 g = GridSize(n, {width, 0.0f});
        if (constraint == Constraint::Flexible && startAxis == Axis::Vertical) g = GridSize(n, {width, 1e9f});
        float rows = static_cast<float>(g.y);
        s.min = s.preferred = padding.vertical() + rows * cellSize.y + std::max(rows - 1.0f, 0.0f) * spacing.y;
    }
    return s;
}

void GridLayoutGroup::Arrange(const UiRect& rect) {
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    glm::ivec2 g = GridSize(n, rect.size());
    int cols = std::max(1, g.x), rows = std::max(1, g.y);
    glm::vec2 used{static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                   static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    // What the used cells leave over is shared out by the alignment. When the grid is larger than
    // the inside this is negative, and a centred grid runs over both sides equally.
    float startX = padding.left + (rect.width - padding.horizontal() - used.x) * AnchorX(childAlignment);
    float startY = padding.top + (rect.height - padding.vertical() - used.y) * AnchorYFromTop(childAlignment);
    for (int i = 0; i < n; ++i) {
        // The start axis is the one that fills first. In a grid of 4 columns and 2 rows, child 5
        // lands in column 1, row 1 when filling by rows, and in column 2, row 1 when filling by
        // columns.
        int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        // Each child gets exactly the cell size; its own preferred size is not asked.
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 0, startX + static_cast<float>(col) * (cellSize.x + spacing.x),
                          cellSize.x, rect);
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 1, startY + static_cast<float>(row) * (cellSize.y + spacing.y),
                          cellSize.y, rect);
    }
}

// ---------------------------------------------------------------------------------------------
// Content size fitter
// ---------------------------------------------------------------------------------------------
void ContentSizeFitter::Fit(const UiRect& parentRect) {
    RectTransform& rt = rectTransform();
    for (int axis = 0; axis < 2; ++axis) {
        FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        float width = 0.0f;
        if (axis == 1) {
            UiRect r;
            glm::vec2 p;
            // Resolved again after the horizontal pass has written sizeDelta, so the height is
            // measured at the newly fitted width.
            rt.Resolve(parentRect, r, p);
            width = r.width;
        }
        LayoutSizes s = UiLayout::Sizes(rt, axis, width);
        float size = mode == FitMode::MinSize ? s.min : s.preferred;
        // Stretched anchors already contribute their part of the parent's size, so that is taken
        // off: 150 wanted in a parent of 400 with anchors 0 and 1 gives -250. With anchors
        // together sizeDelta is simply the size.
        rt.sizeDelta[axis] = size - parentRect.size()[axis] * (rt.anchorMax[axis] - rt.anchorMin[axis]);
    }
}

}  // namespace engine
