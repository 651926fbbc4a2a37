// The 3D side of the stencil and accessory designs: owns the customer's nail, the stencil sheet
// laid over it, the polish bottle with its brush, the tutorial hand and the draggable
// accessories; at the end of the decoration phase it copies the finished nail (and accessory)
// onto the five fingers. Lives on the "StencilStep" object; the design panel drives it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Text;
class Transform;
}
class CameraManager;
class StencilBrushPainter;

class StencilStepHandler : public engine::Component {
public:
    static constexpr float kBrushReadyDelay = 1.0f;
    static constexpr float kStencilRemoveDelay = 1.0f;

    engine::GameObject* nailModel = nullptr;        // the customer's nail; its name is its shape
    engine::Transform* nailParent = nullptr;        // where the nail is placed for decorating
    engine::GameObject* allFingers = nullptr;       // the five-finger hand with one nail set per shape
    std::function<engine::GameObject&(engine::Transform*)> stencilTemplate;  // builds a stencil sheet
    std::vector<engine::Transform*> _stencilParents;  // seven anchors, in nail-shape order
    engine::Handle<engine::GameObject> newSelectedSTencil;
    int selectedStencilIndex = 0;
    engine::GameObject* stencilBrushParent = nullptr;  // bottle and brush
    StencilBrushPainter* stencilBrush = nullptr;
    glm::vec3 stencilPainterStartPos{0.0f};
    engine::MeshRenderer* bottle = nullptr;
    engine::MeshRenderer* brushStick = nullptr;       // slot 0 handle, slot 1 bristles
    engine::MeshRenderer* brushTip = nullptr;         // blend shape 0 is the pressed tip
    engine::GameObject* tutorialHand = nullptr;
    engine::Text* hintText = nullptr;  // the hint's words: painting, then peeling
    std::string paintHint, peelHint;
    // Shows the hint for painting or for peeling.
    void ShowHint(bool peeling);
    CameraManager* cameraManager = nullptr;
    engine::Handle<engine::GameObject> currentStencil;
    engine::Handle<engine::GameObject> paintableNail;
    bool isReadyToPaint = false;
    bool isAccessories = false;
    bool isStencil = false;

    // Accessories (regular and VIP), indexed by accessory number; each object is named number + 1.
    std::vector<engine::GameObject*> accessories;
    std::vector<engine::GameObject*> accessories_vip;
    int selectedAccessoryIndex = 0;
    std::vector<engine::Handle<engine::GameObject>> fingerAccessories;  // the five copies on the hand

    std::vector<engine::Subscription> keepAlive;  // scene wiring that lives as long as the step

    engine::Event<> OnPaintingDone;
    engine::Event<> OnAccessoryPlaced;
    engine::Event<> OnDisableFTUE;

    // Lays stencil `index` (0 plain) on the nail.
    void GetStencil(int index);
    // Brings in the bottle and brush in the named colour.
    void GetBrushIn(const std::string& stencilColor);
    // The painting (and peeling) is over.
    void PaintDone();
    // Copies the finished nail (and accessory) onto the five fingers.
    void ApplyNailOnFingers();
    // Hides the draggable accessories (2 s after the phase ends).
    void RemoveUsedNail();
    void GetAccessoriesIn(int index);
    void GetVipAccessoriesIn(int index);
    void SpawnAccessories(int index);
    void DisableFTUE() { OnDisableFTUE.Raise(); }
    void AccessoryPlaced() { OnAccessoryPlaced.Raise(); }

    // The nail's colour layer (the second material): a renderer over the nail with its mesh.
    engine::MeshRenderer* NailLayer() const;
    // The nail's shape index (0 to 6) from its name, or -1.
    int NailShapeIndex() const;
    // Puts the nail under nailParent and gives it its colour layer.
    void TakeNail(engine::GameObject* nail);
    // Gives the nail a shape (its mesh and the name the finger sets go by) and a material, and
    // clears what the last customer's design left on it.
    void DressNail(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material, const std::string& name);

    void OnEnable() override;

private:
    void DestroyFingerAccessories();
};

// The colour layer child of a nail (made on first use): the nail's mesh drawn again with a
// revealable colour material, just above the nail's surface.
engine::MeshRenderer* ColorLayerOf(engine::GameObject& nail);
