// Plain result records of the content tables and progression rules: unlock progress, a
// customer's request, gradient colours and nail texture placement. Values only.
// Colours are glm::vec4 in red, green, blue, alpha order, each 0 to 1.
#pragma once

#include <glm/vec4.hpp>

#include "game/progress/Enums.h"
#include "game/progress/Item.h"

// How far the player is between the last and the next item unlock (see Progress::GetNextUnlockInfo).
struct UnlockInfo {
    float unlockProgressRatio = 0.0f;      // progress before the current level is played, 0 to 1
    Item nextItem;                         // the next item to unlock; nothing when none is left
    int lower_bound = 0;                   // level of the latest item unlock at or before the level
    int upper_bound = 0;                   // level of the next item unlock
    float unlockDoneProgressRatio = 0.0f;  // progress once the current level is finished
};

// What one customer asks for. Exactly one of the nail, accessory and mixing flags is set in the
// game's table; the powder flag is never set.
struct CustomerRequestColorMixTest {
    NailShape nailShape = NailShape::Oval;
    Powder powder = Powder::Peach;
    StencilColor stencilColor = StencilColor::None;
    Accessory accessory = Accessory::Request1;
    bool isNailInRequest = false;       // the request is the nail shape
    bool isPowderInRequest = false;     // the request is the powder
    bool isAccessoryInRequest = false;  // the request is the accessory
    bool isMixingColorRequest = false;  // the request is a colour mixed from powders

    constexpr bool operator==(const CustomerRequestColorMixTest&) const = default;
};

// The two ends of a stencil colour's gradient.
struct StencilGradientColor {
    glm::vec4 top_color{1.0f};
    glm::vec4 bottom_color{1.0f};
};

// The two ends of a powder colour's gradient.
struct PowderGradientColor {
    glm::vec4 top_color{1.0f};
    glm::vec4 bottom_color{1.0f};
};

// Placement of the stencil texture on one nail shape.
struct NailTilingOffset {
    float tiling_x = 0.0f;
    float tiling_y = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
};
