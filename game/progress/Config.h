// Config: the game's fixed content tables (milestone sizes, item and tool unlock levels, salon
// prices, the 105 customer requests) and the colour and texture-placement lookups. Read-only and
// usable at any time (constant-initialised); the rules that interpret the tables are in
// ProgressUtils and Progress.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <glm/vec4.hpp>

#include "game/progress/Enums.h"
#include "game/progress/Item.h"
#include "game/progress/Records.h"
#include "game/progress/Tool.h"

// The content tables. Class-wide only; no instance.
struct Config {
    Config() = delete;

    // The sanding phase is played from this overall level on.
    static constexpr int LEVEL_OF_FIRST_SANDING_APPEARANCE = 3;
    // Levels per cycle; after the last one the level goes back to 1.
    static constexpr int TOTAL_LEVELS = 105;

    // Levels in milestones 1, 2, 3, 4; every later milestone has as many as the last entry.
    static constexpr std::array<int, 4> LEVELS_PER_MILESTONE{3, 3, 4, 5};

    // Item and the level from which it is available, in ascending level order.
    static constexpr std::array<std::pair<Item, int>, 20> ITEM_UNLOCK_LEVELS{{
        {Item(NailShape::Oval), 1},
        {Item(Powder::Peach), 1},
        {Item(Powder::Pink), 1},
        {Item(NailShape::Stiletto), 3},
        {Item(Powder::Lavender), 5},
        {Item(NailShape::Coffin), 7},
        {Item(Powder::Pastel_Blue), 11},
        {Item(NailShape::Lipstick), 15},
        {Item(Powder::Copper_Glitter), 19},
        {Item(NailShape::Mountain_Peak), 23},
        {Item(Powder::Neon_Yellow), 27},
        {Item(NailShape::Edge), 31},
        {Item(Powder::Pink_Ombre), 35},
        {Item(Powder::Diamond_Black), 43},
        {Item(NailShape::Stiletto_Square), 51},
        {Item(Powder::Classic_White), 59},
        {Item(Powder::Midnight_Blue), 67},
        {Item(Powder::Astral_Pink), 75},
        {Item(Powder::Green_Escape), 83},
        {Item(Powder::Beach_Vibe), 91},
    }};

    // Tool and the level from which it is available. Within a family the rows stand in
    // enumeration order, so a tool's 1-based position among its family's rows is its tool id.
    static constexpr std::array<std::pair<Tool, int>, 24> TOOL_UNLOCK_LEVELS{{
        {Tool(Filing::FilingA), 1},
        {Tool(Filing::FilingB), 1},
        {Tool(Filing::FilingC), 1},
        {Tool(Sticker::StickerA), 1},
        {Tool(Sticker::StickerB), 1},
        {Tool(Sticker::StickerC), 1},
        {Tool(Machine::MachineA), 1},
        {Tool(Machine::MachineB), 1},
        {Tool(Machine::MachineC), 1},
        {Tool(Sticker::StickerD), 6},
        {Tool(Filing::FilingD), 10},
        {Tool(Machine::MachineD), 14},
        {Tool(Sticker::StickerE), 18},
        {Tool(Filing::FilingE), 22},
        {Tool(Machine::MachineE), 26},
        {Tool(Sticker::StickerF), 30},
        {Tool(Filing::FilingF), 34},
        {Tool(Machine::MachineF), 38},
        {Tool(Sticker::StickerG), 42},
        {Tool(Filing::FilingG), 46},
        {Tool(Machine::MachineG), 50},
        {Tool(Sticker::StickerH), 54},
        {Tool(Filing::FilingH), 58},
        {Tool(Sticker::StickerI), 62},
    }};

    // Coins to go from stage k + 1 to stage k + 2 (entry k); later stages keep the last price.
    static constexpr std::array<int, 4> INTERIOR_PRICES{110, 350, 590, 1400};
    static constexpr std::array<int, 4> WALL_PRICES{90, 370, 530, 1060};
    static constexpr std::array<int, 4> FLOOR_PRICES{70, 350, 500, 850};

    // The customer's request for each level of the cycle: row k is level k + 1.
    static const std::array<CustomerRequestColorMixTest, TOTAL_LEVELS> CUSTOMER_REQUESTS_ColorMixTest_GroupC;

    // HTML colours (top, bottom) of a stencil colour; None and unknown values give "#F5E9E9" twice.
    static std::pair<std::string_view, std::string_view> ReturnStencilHexColor(StencilColor colorName);
    // HTML colours (top, bottom) of a powder; unknown values give "#ffffff" twice.
    static std::pair<std::string_view, std::string_view> ReturnPowderHexColors(Powder colorName);
    // Stencil texture placement on a nail shape: tiling x, tiling y, offset x, offset y;
    // unknown values give four zeros.
    static std::array<float, 4> ReturnNailTilingOffset(NailShape nailShape);
};

// Parses an HTML colour "#RRGGBB" (either letter case) into red, green, blue with alpha 1;
// none for any other text.
std::optional<glm::vec4> ParseHtmlColor(std::string_view text);
