// The game's colours: one soft pastel palette for the interface, the salon and the customers,
// so that every screen reads as the same game. Values only.
#pragma once

#include <glm/vec4.hpp>

namespace Palette {

constexpr glm::vec4 Rgb(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Interface.
inline constexpr glm::vec4 Pink = Rgb(255, 116, 168);       // main buttons
inline constexpr glm::vec4 PinkDark = Rgb(226, 80, 138);     // button rims and shadows
inline constexpr glm::vec4 PinkLight = Rgb(255, 214, 229);   // soft panels
inline constexpr glm::vec4 Mint = Rgb(108, 214, 190);
inline constexpr glm::vec4 MintDark = Rgb(64, 170, 148);
inline constexpr glm::vec4 Lavender = Rgb(182, 160, 245);
inline constexpr glm::vec4 LavenderDark = Rgb(132, 108, 214);
inline constexpr glm::vec4 Peach = Rgb(255, 190, 160);
inline constexpr glm::vec4 Butter = Rgb(255, 224, 130);
inline constexpr glm::vec4 Sky = Rgb(140, 204, 255);
inline constexpr glm::vec4 Gold = Rgb(255, 196, 60);
inline constexpr glm::vec4 GoldDark = Rgb(228, 146, 30);
inline constexpr glm::vec4 Plum = Rgb(92, 58, 96);           // body text
inline constexpr glm::vec4 PlumSoft = Rgb(140, 104, 142);    // secondary text
inline constexpr glm::vec4 Cream = Rgb(255, 250, 244);       // panel faces
inline constexpr glm::vec4 White = Rgb(255, 255, 255);
inline constexpr glm::vec4 Shadow = Rgb(120, 60, 90, 70);    // soft drop shadows

// Salon.
inline constexpr glm::vec4 WallBase = Rgb(255, 226, 222);    // the salon's own wall
inline constexpr glm::vec4 FloorBase = Rgb(236, 206, 178);   // the salon's own floor (warm wood)
inline constexpr glm::vec4 Wood = Rgb(226, 178, 138);
inline constexpr glm::vec4 WoodLight = Rgb(244, 214, 180);
inline constexpr glm::vec4 TableTop = Rgb(255, 248, 244);
inline constexpr glm::vec4 Chair = Rgb(182, 160, 245);
inline constexpr glm::vec4 Leaf = Rgb(126, 196, 132);
inline constexpr glm::vec4 LeafDark = Rgb(88, 160, 106);
inline constexpr glm::vec4 Pot = Rgb(255, 170, 140);
inline constexpr glm::vec4 Metal = Rgb(236, 232, 240);

}  // namespace Palette
