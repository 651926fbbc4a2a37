// Builds the marble design's room: the dish of water with its surface, the needle, the polish
// bottle, the customer's hand whose middle nail dips and takes the pattern, the three sub-step windows with the
// colour buttons and step buttons, and the controllers, wired together. The lead's gameplay scene
// calls BuildMarbleScene once; a test or a tool can pass ownCamera to see it on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/nailart/MarblePaintingConfig.h"

namespace engine {
class Button;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine
class HapticsManager;
class MarblePaintingController;
class PouringController;
class StiringController;
class DippingController;
class FluidSimulation;

// The marble design's assets, owned by the room's root object (pointers to them stay valid).
class MarbleAssets : public engine::Component {
public:
    MarblePaintingConfig marble;
    PouringConfig pouring;
    StiringConfig stiring;
    DippingConfig dipping;
};

// Screen positions a player (or the autoplay) would aim at, in game-view pixels from the bottom left.
class MarbleTargets : public engine::Component {
public:
    engine::Transform* dishCentre = nullptr;  // centre of the water surface
    float dishRadius = 0.5f;                  // world radius of the water
    std::vector<engine::Button*> colorButtons;
    engine::Button* pouringDoneButton = nullptr;
    engine::Button* stiringDoneButton = nullptr;

    // Where on the screen the dish's centre is, and a point at (x, z) of the water (each -1..1).
    glm::vec2 DishPoint(glm::vec2 offset = glm::vec2(0.0f)) const;
    // The dish's radius on the screen, in pixels.
    float DishScreenRadius() const;
    // The centre of a button on the screen (nothing when it is not shown).
    static bool ButtonPoint(const engine::Button* button, glm::vec2& out);
};

// What the dipping hand wears: the customer's skin and the nail she had decorated (its shape
// and the powder it was made of). Any part may be empty; that part keeps what it had.
struct MarbleCustomer {
    std::shared_ptr<engine::Material> skin;
    std::shared_ptr<engine::Mesh> nailMesh;
    std::shared_ptr<engine::Material> nailMaterial;
};

// Dresses the dipping hand as the customer's each time the design starts (at pouring), so that
// the hand that dips is hers: her skin, her nail's shape and powder.
class MarbleFingerView : public engine::Component {
public:
    engine::MeshRenderer* skin = nullptr;  // the hand's skin
    engine::MeshRenderer* nail = nullptr;  // the nail that takes the pattern
    std::function<MarbleCustomer()> customer;

    void Dress();
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mStepStarted;
};

struct MarbleSceneOptions {
    engine::Transform* parent = nullptr;
    glm::vec3 position{0.0f, 0.0f, 40.0f};   // where the dish stands, away from the salon
    bool ownCamera = false;                  // a main camera and a light looking at the dish
    HapticsManager* haptics = nullptr;
    engine::GameObject* designPanel = nullptr;  // hidden when the design starts
    // The phase control's SendAnalyticsEvent(eventName, toolUsed).
    std::function<void(const std::string&, const std::string&)> sendAnalyticsEvent;
};

struct MarbleScene {
    engine::GameObject* root = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* shot = nullptr;  // the pose of the marble camera shot (camMarblePainting)
    MarbleAssets* assets = nullptr;
    MarblePaintingController* controller = nullptr;
    PouringController* pouring = nullptr;
    StiringController* stiring = nullptr;
    DippingController* dipping = nullptr;
    FluidSimulation* fluid = nullptr;
    MarbleTargets* targets = nullptr;
    engine::MeshRenderer* nail = nullptr;      // the nail that receives the pattern
    engine::MeshRenderer* fingerSkin = nullptr;  // the skin of the hand that dips
    MarbleFingerView* finger = nullptr;          // dresses that hand as the customer's
    engine::MeshRenderer* surface = nullptr;   // the water surface
};

// Builds the room; the design starts with MarblePaintingController::Begin().
MarbleScene BuildMarbleScene(const MarbleSceneOptions& options = {});
