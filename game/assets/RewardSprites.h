// The reward screens' own pictures, painted in code: the rating star and its empty slot, the
// white ray burst (tinted blue and purple behind a prize), the spin wheel's face with its six
// pastel segments laid out for the wheel's rule (segment i sits at 60 × i degrees anticlockwise
// from the top, so turning the wheel by that angle brings it under the pointer), the wheel's
// pointer, the camera, sun and moon icons and the tip jar. Each is painted once per process on
// first use and shared.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

namespace engine {
class Sprite;
}

namespace RewardSprites {

std::shared_ptr<engine::Sprite> Star();
std::shared_ptr<engine::Sprite> StarSlot();
std::shared_ptr<engine::Sprite> Rays();
std::shared_ptr<engine::Sprite> WheelFace();
std::shared_ptr<engine::Sprite> WheelPointer();
std::shared_ptr<engine::Sprite> Camera();
std::shared_ptr<engine::Sprite> Sun();
std::shared_ptr<engine::Sprite> Moon();
std::shared_ptr<engine::Sprite> TipJar();
// A soft vertical gradient from `top` to `bottom`, to be stretched over a whole screen.
std::shared_ptr<engine::Sprite> Backdrop(glm::vec4 top, glm::vec4 bottom);

}  // namespace RewardSprites
