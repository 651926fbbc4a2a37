// Base of everything an interface draws (images, texts): a colour, whether it takes touches, how
// it adds its triangles and how big it would like to be for layout groups. Graphics are drawn by
// the interface system in hierarchy order; game code sets their fields and never calls Populate.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic : public UiBehaviour {
public:
    // Colour (for images: the tint of the sprite), straight alpha.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Takes touches (and so blocks them from the game and from what lies below).
    bool raycastTarget = true;

    Kind uiKind() const override { return Kind::Graphic; }
    // Adds the graphic's triangles for this frame.
    virtual void Populate(UiMesh& mesh, const UiDrawContext& ctx) = 0;
    // True when a point of its local space (canvas units from the pivot) hits the graphic.
    virtual bool HitTest(glm::vec2 local, const UiRect& rect) const { return rect.Contains(local); }
    // Sizes for layout groups and size fitters, in canvas units.
    virtual float PreferredWidth() { return 0.0f; }
    virtual float PreferredHeight(float width) { return 0.0f; }
};

}  // namespace engine
