// The root of an interface: a canvas lays out its children against a reference resolution of
// 1080 x 1920 scaled to the game view (on a view taller than 9:16 the canvas is as wide as the
// reference and taller, so what is anchored to the top or bottom edge follows the real edge), and draws them in hierarchy order (later siblings on top).
// Canvases draw in ascending sortOrder (equal orders in creation order). A canvas below another
// canvas is drawn as part of the outer one. CanvasGroup fades and locks a whole subtree.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas : public UiBehaviour {
public:
    // The layout's design size in canvas units.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // True: the reference rectangle always fits inside the view whole, and a view of another
    // shape gives the layout more room in one direction. False: scaled by matchWidthOrHeight.
    bool expand = true;
    // Without expand: 0 scales by width, 1 by height, in between a mix (logarithmic).
    float matchWidthOrHeight = 0.5f;
    // Higher orders draw on top and take touches first.
    int sortOrder = 0;

    Kind uiKind() const override { return Kind::Canvas; }
    // Game-view pixels per canvas unit for the current game-view size.
    float scaleFactor() const;
    // The canvas's own rectangle in canvas units, centred on its pivot.
    UiRect rootRect() const;
    // Canvas units to game-view pixels.
    glm::mat3 rootMatrix() const;
    // Enabled root canvases of the running scene, drawing order (lowest sortOrder first).
    static std::vector<Canvas*> ActiveRoots();
    // True when another canvas sits above this one (it is then drawn by that one).
    bool isNested() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t mSequence = 0;
};

class CanvasGroup : public UiBehaviour {
public:
    // Multiplies the opacity of everything below.
    float alpha = 1.0f;
    // When false, buttons and scroll views below do not respond (they still block touches).
    bool interactable = true;
    // When false, nothing below takes touches: they pass through to what lies beneath.
    bool blocksRaycasts = true;
    // When true, the groups above do not affect this subtree.
    bool ignoreParentGroups = false;

    Kind uiKind() const override { return Kind::CanvasGroup; }
};

}  // namespace engine
