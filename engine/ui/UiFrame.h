// Internal to the interface toolkit: one frame's flattened view of every canvas (layout applied,
// rectangles and matrices resolved, canvas groups and masks folded in), used for hit tests and
// for building the triangles. Valid until game code runs again; rebuilt several times a frame.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Button;
class Graphic;
class RectTransform;
class ScrollRect;
class Transform;

struct UiNode {
    RectTransform* rt = nullptr;
    int parent = -1;
    glm::mat3 toScreen{1.0f};
    UiRect rect;
    glm::vec4 tint{1.0f};      // colour multiplier from pressed or disabled buttons above
    float alpha = 1.0f;        // canvas-group opacity
    bool interactable = true;  // canvas groups allow interaction
    bool blocks = true;        // canvas groups let it take touches
    bool hasClip = false;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // game-view pixels: x min, y min, x max, y max
    uint32_t firstGraphic = 0, graphicCount = 0;
    Button* button = nullptr;
    ScrollRect* scroll = nullptr;
};

struct UiFrame {
    std::vector<UiNode> nodes;      // drawing order (canvases by sort order, then hierarchy order)
    std::vector<Graphic*> graphics;
    std::vector<Button*> buttons;
    std::vector<ScrollRect*> scrolls;

    // Lays out every root canvas and flattens it.
    void Build();
    // The topmost node whose graphic takes touches at a game-view point, or -1.
    int Raycast(glm::vec2 screenPoint) const;
    // The nearest enabled button at or above a node, or nullptr.
    Button* ButtonFor(int node) const;
    // The enabled scroll views above (or at) a node, nearest first.
    std::vector<Handle<ScrollRect>> ScrollsFor(int node) const;
    // Adds every visible graphic's triangles in drawing order.
    void Populate(UiMesh& mesh) const;

private:
    void Visit(RectTransform& rt, int parent, const UiRect& rect, const glm::mat3& toScreen);
    void VisitChildren(int nodeIndex);
    std::vector<const RectTransform*> mMaskTargets;
};

}  // namespace engine
