// A rectangle of colour or a sprite: tinted, kept to the sprite's aspect, 9-sliced or partly
// filled (horizontal, vertical or radial, for progress bars and timers). The same image can be a
// rounded panel with a border and a soft drop shadow, drawn with a distance field so its corners
// stay smooth at any size. Fields are read every frame; set them directly.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A soft shadow under an image; drawn while its colour is not fully transparent.
struct UiShadow {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 offset{0.0f, -8.0f};  // canvas units (negative y: below)
    float blur = 16.0f;             // softness radius in canvas units
    float spread = 0.0f;            // grows (or shrinks) the shadow's shape
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.

    std::shared_ptr<Sprite> sprite;  // nullptr: a plain rectangle of `color`
    Type type = Type::Simple;
    bool preserveAspect = false;     // Simple and Filled: fit the sprite's aspect inside the rectangle
    bool fillCenter = true;          // Sliced: draw the middle cell
    float pixelsPerUnitMultiplier = 1.0f;  // Sliced: scales the borders' size on screen
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;       // Radial360
    float fillAmount = 1.0f;         // 0..1

    // Rounded panel options (canvas units). A radius larger than half the shorter side makes a pill or circle.
    float cornerRadius = 0.0f;
    float borderWidth = 0.0f;
    glm::vec4 borderColor{1.0f, 1.0f, 1.0f, 1.0f};
    UiShadow shadow;

    void Populate(UiMesh& mesh, const UiDrawContext& ctx) override;
    bool HitTest(glm::vec2 local, const UiRect& rect) const override;
    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    // Sizes the rectangle to the sprite's native size.
    void SetNativeSize();
    // The rectangle the picture is drawn in (after preserveAspect), in local space.
    UiRect DrawRect(const UiRect& rect) const;

private:
    bool rounded() const { return cornerRadius > 0.0f || borderWidth > 0.0f; }
};

}  // namespace engine
