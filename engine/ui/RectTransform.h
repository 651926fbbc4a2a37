// The 2D layout of an object under a canvas: anchors in the parent's rectangle, a pivot, the
// anchored position of the pivot and the size delta, in canvas units (y up). Rotation and scale
// come from the object's Transform, so tweens may animate them there. The interface system
// writes the pivot's position back into Transform.localPosition each frame (so
// transform().position() is the element's place in game-view pixels) and takes a position set
// there by other code as a move of anchoredPosition. Queries below are computed on demand.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;
class GameObject;
class Transform;

class RectTransform : public Component {
public:
    // Anchors: fractions of the parent's rectangle (min = lower left, max = upper right).
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle that sits at the anchored position, as a fraction of its size.
    glm::vec2 pivot{0.5f, 0.5f};
    // The pivot's position relative to the anchors' reference point, in canvas units.
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // Size minus the distance between the anchors (the size itself when both anchors coincide).
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The object's rectangle, added (centred, 100 x 100) when it has none.
    static RectTransform& Of(GameObject& obj);

    // --- Quick set-ups -------------------------------------------------------------------------
    // Fills the parent with the given insets (anchors 0..1).
    void StretchToParent(RectOffset insets = {});
    // Anchors and pivot at the parent's centre; the given size, offset by `position`.
    void CenterIn(glm::vec2 size, glm::vec2 position = {0.0f, 0.0f});
    // Anchor and pivot at the same point of the parent (e.g. {0.5, 1} top centre), given size and offset.
    void AnchorAt(glm::vec2 anchorAndPivot, glm::vec2 size, glm::vec2 position = {0.0f, 0.0f});
    // Stretches along x between the anchors' y (full width, fixed height) at a vertical point.
    void StretchHorizontally(float anchorY, float height, float y = 0.0f, float insetLeft = 0.0f,
                             float insetRight = 0.0f);
    // Stretches along y (full height, fixed width) at a horizontal point.
    void StretchVertically(float anchorX, float width, float x = 0.0f, float insetBottom = 0.0f,
                           float insetTop = 0.0f);
    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min; anchorMax = max; }
    // Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right anchor.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along an axis (0 = x, 1 = y) keeping anchors and pivot position.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // --- Computed (from the current fields up to the canvas) -----------------------------------
    // The rectangle in its own space, relative to the pivot (canvas units).
    UiRect rect() const;
    // Its size in canvas units.
    glm::vec2 size() const { return rect().size(); }
    // Local space (relative to the pivot, canvas units) to game-view pixels (origin bottom left).
    glm::mat3 localToScreenMatrix() const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    // The four corners in game-view pixels: lower left, upper left, upper right, lower right.
    std::array<glm::vec2, 4> GetScreenCorners() const;
    // The bounding box of the corners in game-view pixels.
    UiRect screenRect() const;
    // True when the game-view point lies inside the rectangle (rotation and scale included).
    bool Contains(glm::vec2 screenPoint) const;
    // The root canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    // Extra scale used for the pressed look of buttons (multiplies the Transform's scale).
    float visualScale = 1.0f;

    // The local rectangle and the pivot's position in the parent's space, from the parent's rectangle.
    void Resolve(const UiRect& parentRect, UiRect& outRect, glm::vec2& outPivotPos) const;
    // Local-to-parent matrix for a pivot position (rotation and scale from the Transform).
    glm::mat3 LocalMatrix(glm::vec2 pivotPos) const;

private:
    friend class UiSystem;
    friend struct UiFrameBuilder;
    // What the interface system last wrote into Transform.localPosition (to notice outside moves).
    glm::vec2 mWrittenLocal{0.0f};
    bool mHasWritten = false;
};

// Makes an interface object (with a RectTransform) under `parent`; a centred 100 x 100 rectangle.
RectTransform& CreateUiObject(std::string name, Transform* parent);

}  // namespace engine
