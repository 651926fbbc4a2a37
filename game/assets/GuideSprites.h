// The pictures that tell a player what to do, painted in code: the pointing hand of the gesture
// hints and its touch ring, the art of the design panel's cards with their price badges, and the
// round portrait of the customer on the request card. Each is painted once per process on first
// use (a portrait once per look) and shared; nothing is loaded from disk.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Sprite;
}

namespace GuideSprites {

// A cartoon hand pointing up with its index finger (square); its fingertip is at kHandTip.
std::shared_ptr<engine::Sprite> PointingHand();
// Where the hand's fingertip is, as a fraction of the picture from its lower left (a pivot).
inline constexpr glm::vec2 kHandTip{0.41f, 0.95f};
// A soft white ring, the mark of a touch under the fingertip (square, to be tinted and scaled).
std::shared_ptr<engine::Sprite> TouchRing();

// The designs of the design panel.
enum class Design { Stencil, Charms, Marble, Painting };
// A card's picture: a nail dressed in that design (square).
std::shared_ptr<engine::Sprite> DesignArt(Design design);
// The round badges of a paid design: watch a video, or use a ticket.
std::shared_ptr<engine::Sprite> VideoBadge();
std::shared_ptr<engine::Sprite> TicketBadge();

// The customer's face on a round backdrop: her skin, her hair colour and the colour of her top.
std::shared_ptr<engine::Sprite> CustomerPortrait(glm::vec4 skin, glm::vec4 hair, glm::vec4 top);

}  // namespace GuideSprites
