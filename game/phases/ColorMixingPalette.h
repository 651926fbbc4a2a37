// The powder step's mixing palette: a small 3D palette that slides in beside the hand when the
// mixing tab opens, with four wells that take the powders the player taps (up to four) and a
// brush that carries each one over and back; the brush paints the current mix into the middle
// of the palette and the mix becomes ColorMixingController's ActiveMixColor. The panel applies
// it (PowderingUiHandler::ApplyColorMixHandler). Also the palette brush that follows paint hits.
//
// Painting goes through MixingPaint, so the palette does not depend on how the texture painting
// is done: Clear() empties the painted surface and SetBrushColor() sets what the brush paints.
// Built by game/phases/PowderingScene.cpp; reached from the panel through the powder step.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine
class PowderingUiHandler;

// How the palette's painted surface is painted.
struct MixingPaint {
    std::function<void()> Clear;                   // the painted surface is emptied
    std::function<void(glm::vec4)> SetBrushColor;  // what the brush paints from now on
    std::function<void(bool)> SetPainting;         // the brush paints where it touches, or rests
};

class PowderMixingHandler : public engine::Component {
public:
    static constexpr int kWells = 4;
    static constexpr float kSwirlTime = 0.6f;  // the brush paints this long once back over the well

    engine::GameObject* mixingPackObj = nullptr;                  // the palette
    std::array<engine::MeshRenderer*, kWells> selectedColors{};  // the four wells
    engine::MeshRenderer* resultColor = nullptr;                  // the result well
    engine::GameObject* paintToolObj = nullptr;                   // the small brush
    MixingPaint paint;                                            // the brush's paint and the palette's surface
    engine::GameObject* mixingPackTargetPosObj = nullptr;         // where the palette stands while shown
    PowderingUiHandler* powderingUiHandler = nullptr;

    int32_t currentColorIndex = 0;
    bool isPaintToolPosSet = false;
    glm::vec3 mixingPackOriginalPos{0.0f};
    glm::vec3 paintToolInGamePos{0.0f};
    std::vector<glm::vec4> selectedColorsForMixing;

    // Raised when the brush is back from a well (the mix is painted); for autoplay and tests.
    engine::Event<> OnBrushBack;

    void MixingPalette_Show();
    void MixingPalette_Hide();
    // Adds a powder to the next free well (refused with a warning when all four are full).
    void SelectedPowderColor(Powder powder);
    // Mixes the picked colours: the brush paints with the mix and it becomes ActiveMixColor.
    void UpdateResultColor(const std::vector<glm::vec4>& colors);
    // Empties the wells, the painted surface and the brush.
    void ResetAllSelectedColors();
    // True while the palette is out (shown, or sliding in).
    bool IsShown() const;
    // True while the brush is on its way to a well or back.
    bool IsBrushMoving() const { return mBrushTrips > 0; }

    void Awake() override;

private:
    // Dresses a well with the powder's material (its colour and detail texture).
    void DressWell(engine::MeshRenderer* well, Powder powder);
    int mBrushTrips = 0;
};

// The palette brush: moves `tool` to every point the finger paints on a mesh as the main camera
// sees it (the screen hitter's notification), for as long as this component lives.
class ColorMixingBrush : public engine::Component {
public:
    engine::GameObject* tool = nullptr;
    // Moves the tool to a painted point.
    void OnHit(glm::vec3 worldPoint);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mHits;
};
