// The nail charms of the accessories design: one model per charm number, regular and VIP, and
// every picture of a charm drawn from that same model (ModelPortrait), so that the icon the
// player taps, the request a customer shows and the charm that lands on the nail are one thing.
//
// Charm numbers are the numbers of the accessory list (0 to kCharmCount - 1); the request table
// names them through the accessory keys (ProgressUtils::GetAccessoryKey). A VIP charm is the
// jewelled edition of the regular charm with the same number:
//    0 rose        1 crescent moon   2 seashell    3 strawberry   4 heart gem    5 star
//    6 diamond     7 pearl trio      8 clover      9 rainbow     10 crown       11 lollipop
//   12 snowflake  13 twinkle        14 butterfly  15 sun         16 ribbon bow  17 teardrop gem
//   18 lightning  19 daisy          20 cherries   21 paw print
// Each model lies flat, face up (+y), about one unit across, its top towards +z (the nail's tip).
// Meshes and materials are made once per process and shared by every copy.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Bitmap.h"
#include "game/progress/Enums.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Sprite;
class Transform;
}

namespace CharmAssets {

inline constexpr int kCharmCount = 22;
// Side of the list icons and of the request pictures, in pixels.
inline constexpr int kIconSize = 128;
inline constexpr int kRequestSize = 256;  // as every item picture (ItemSprites::kSize)

// One piece of a charm's model, placed in the charm's own space.
struct CharmPart {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// The charm's name (for logs and tests), or "" outside the set.
std::string_view Name(int number);
// The pieces of charm `number` (empty outside the set); the same shared meshes and materials on
// every call.
const std::vector<CharmPart>& Parts(bool vip, int number);
// Builds the charm under `parent`: an object named number + 1 with one child per piece.
engine::GameObject& Build(bool vip, int number, engine::Transform* parent);

// The charm drawn as its list icon / request picture (made on first use, then shared).
std::shared_ptr<engine::Sprite> Icon(bool vip, int number);
std::shared_ptr<engine::Sprite> RequestPicture(bool vip, Accessory accessory);
// The charm number a request names (the accessory's key), or -1 for no charm.
int NumberOf(Accessory accessory);
// The model drawn as the icons draw it, at any size (for comparing what the scene shows).
engine::Bitmap Portrait(const engine::GameObject& model, int size);

// The gold of the charms: reads as warm yellow gold under the play stage's light, also in shade.
std::shared_ptr<engine::Material> Gold();

}  // namespace CharmAssets
