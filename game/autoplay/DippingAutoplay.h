// Autoplay for the dipping step. Dipping itself asks nothing of the finger: the tin comes, the
// finger goes into the powder and the blob appears. This player keeps the other players' hands
// off while the tin is moving (the intro and the dip), as a player waits for the animation, and
// is idle otherwise.
#pragma once

#include "game/autoplay/AutoplayPlayer.h"

class DippingAutoplay : public AutoplayPlayer {
public:
    std::string_view name() const override { return "dipping"; }
    std::optional<Gesture> Next(AutoplayContext& context) override;
};
