/*
 * Holds the request table for one cycle of levels and the lookups that turn a stencil colour, a
 * powder or a nail shape into drawing values. The lookups keep no state and can be called in any
 * order; colours go out as text, which ParseHtmlColor can turn into numbers. In the table each row
 * sets exactly one of its four flags, never the powder one, and asks only for a shape and a powder
 * that ITEM_UNLOCK_LEVELS has opened by that level. The rows must match TOTAL_LEVELS: a surplus
 * row does not compile, a missing one may pass unnoticed.
 */
#include "game/progress/Config.h"

// Level k + 1 of the cycle asks for row k. Columns: nail shape, powder, stencil colour,
// accessory, then the flags nail / powder / accessory / mixing.
constinit const std::array<CustomerRequestColorMixTest, Config::TOTAL_LEVELS> Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC{{
    {NailShape::Oval, Powder::Peach, StencilColor::White, Accessory::Request1, true, false, false, false},  // level 1
    {NailShape::Oval, Powder::Pink, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 2
    {NailShape::Stiletto, Powder::Pink, StencilColor::Black, Accessory::Request1, true, false, false, false},  // level 3
    {NailShape::Stiletto, Powder::Peach, StencilColor::DarkGreen, Accessory::Request1, false, false, true, false},  // level 4
    {NailShape::Stiletto, Powder::Lavender, StencilColor::White, Accessory::Request1, true, false, false, false},  // level 5
    {NailShape::Oval, Powder::Lavender, StencilColor::Orange, Accessory::Request1, false, false, false, true},  // level 6
    {NailShape::Coffin, Powder::Peach, StencilColor::DarkGreen, Accessory::Request1, true, false, false, false},  // level 7
    {NailShape::Coffin, Powder::Pink, StencilColor::White, Accessory::Request2, false, false, true, false},  // level 8
    {NailShape::Oval, Powder::Lavender, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 9
    {NailShape::Stiletto, Powder::Pink, StencilColor::None, Accessory::Request3, false, false, true, false},  // level 10
    {NailShape::Coffin, Powder::Pastel_Blue, StencilColor::Red, Accessory::Request1, true, false, false, false},  // level 11
    {NailShape::Stiletto, Powder::Pink, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 12
    {NailShape::Oval, Powder::Pastel_Blue, StencilColor::Orange_Purple, Accessory::Request1, true, false, false, false},  // level 13
    {NailShape::Coffin, Powder::Pastel_Blue, StencilColor::DarkGreen_Black, Accessory::Request4, false, false, true, false},  // level 14
    {NailShape::Lipstick, Powder::Pink, StencilColor::Black, Accessory::Request1, false, false, false, true},  // level 15
    {NailShape::Lipstick, Powder::Lavender, StencilColor::Orange, Accessory::Request1, false, false, false, true},  // level 16
    {NailShape::Stiletto, Powder::Peach, StencilColor::White, Accessory::Request1, true, false, false, false},  // level 17
    {NailShape::Lipstick, Powder::Pastel_Blue, StencilColor::Brown, Accessory::Request5, false, false, true, false},  // level 18
    {NailShape::Oval, Powder::Copper_Glitter, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 19
    {NailShape::Coffin, Powder::Copper_Glitter, StencilColor::White, Accessory::Request1, true, false, false, false},  // level 20
    {NailShape::Stiletto, Powder::Pastel_Blue, StencilColor::Red, Accessory::Request6, false, false, true, false},  // level 21
    {NailShape::Oval, Powder::Copper_Glitter, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 22
    {NailShape::Mountain_Peak, Powder::Pink, StencilColor::Green_Yellow, Accessory::Request1, false, false, false, true},  // level 23
    {NailShape::Lipstick, Powder::Lavender, StencilColor::DarkGreen, Accessory::Request7, false, false, true, false},  // level 24
    {NailShape::Oval, Powder::Pink, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 25
    {NailShape::Mountain_Peak, Powder::Pastel_Blue, StencilColor::Black, Accessory::Request1, true, false, false, false},  // level 26
    {NailShape::Coffin, Powder::Neon_Yellow, StencilColor::None, Accessory::Request8, false, false, true, false},  // level 27
    {NailShape::Mountain_Peak, Powder::Neon_Yellow, StencilColor::Orange_Purple, Accessory::Request1, true, false, false, false},  // level 28
    {NailShape::Stiletto, Powder::Copper_Glitter, StencilColor::SkyBlue, Accessory::Request1, true, false, false, false},  // level 29
    {NailShape::Lipstick, Powder::Pastel_Blue, StencilColor::Black_Purple, Accessory::Request1, false, false, false, true},  // level 30
    {NailShape::Edge, Powder::Neon_Yellow, StencilColor::DarkGreen_Black, Accessory::Request1, false, false, false, true},  // level 31
    {NailShape::Coffin, Powder::Pink, StencilColor::White, Accessory::Request9, false, false, true, false},  // level 32
    {NailShape::Edge, Powder::Pastel_Blue, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 33
    {NailShape::Edge, Powder::Copper_Glitter, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 34
    {NailShape::Lipstick, Powder::Pink_Ombre, StencilColor::Red, Accessory::Request1, true, false, false, false},  // level 35
    {NailShape::Edge, Powder::Neon_Yellow, StencilColor::Purple, Accessory::Request1, true, false, false, false},  // level 36
    {NailShape::Lipstick, Powder::Pink_Ombre, StencilColor::Black_Purple, Accessory::Request10, false, false, true, false},  // level 37
    {NailShape::Edge, Powder::Pink_Ombre, StencilColor::Green_Yellow, Accessory::Request1, true, false, false, false},  // level 38
    {NailShape::Oval, Powder::Lavender, StencilColor::Orange_Purple, Accessory::Request1, false, false, false, true},  // level 39
    {NailShape::Stiletto, Powder::Pink_Ombre, StencilColor::Red_White, Accessory::Request1, true, false, false, false},  // level 40
    {NailShape::Coffin, Powder::Copper_Glitter, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 41
    {NailShape::Edge, Powder::Neon_Yellow, StencilColor::Red, Accessory::Request5, false, false, true, false},  // level 42
    {NailShape::Coffin, Powder::Diamond_Black, StencilColor::Red_White, Accessory::Request1, false, false, false, true},  // level 43
    {NailShape::Stiletto, Powder::Pink_Ombre, StencilColor::Orange, Accessory::Request1, true, false, false, false},  // level 44
    {NailShape::Mountain_Peak, Powder::Diamond_Black, StencilColor::White_Pink, Accessory::Request1, false, false, false, true},  // level 45
    {NailShape::Oval, Powder::Diamond_Black, StencilColor::Green_Yellow, Accessory::Request1, true, false, false, false},  // level 46
    {NailShape::Stiletto, Powder::Lavender, StencilColor::SkyBlue_Pink, Accessory::Request1, true, false, false, false},  // level 47
    {NailShape::Stiletto, Powder::Diamond_Black, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 48
    {NailShape::Oval, Powder::Pink_Ombre, StencilColor::Purple, Accessory::Request2, false, false, true, false},  // level 49
    {NailShape::Stiletto, Powder::Pastel_Blue, StencilColor::Red, Accessory::Request1, false, false, false, true},  // level 50
    {NailShape::Stiletto_Square, Powder::Neon_Yellow, StencilColor::DarkGreen, Accessory::Request1, true, false, false, false},  // level 51
    {NailShape::Stiletto_Square, Powder::Diamond_Black, StencilColor::Pink, Accessory::Request1, true, false, false, false},  // level 52
    {NailShape::Coffin, Powder::Pink_Ombre, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 53
    {NailShape::Stiletto_Square, Powder::Pastel_Blue, StencilColor::Orange_Purple, Accessory::Request6, false, false, true, false},  // level 54
    {NailShape::Mountain_Peak, Powder::Lavender, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 55
    {NailShape::Edge, Powder::Pink, StencilColor::Black_Purple, Accessory::Request1, false, false, false, true},  // level 56
    {NailShape::Lipstick, Powder::Pink_Ombre, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 57
    {NailShape::Coffin, Powder::Diamond_Black, StencilColor::None, Accessory::Request1, false, false, true, false},  // level 58
    {NailShape::Oval, Powder::Classic_White, StencilColor::DarkGreen_Black, Accessory::Request1, false, false, false, true},  // level 59
    {NailShape::Mountain_Peak, Powder::Pastel_Blue, StencilColor::Black_Purple, Accessory::Request1, true, false, false, false},  // level 60
    {NailShape::Oval, Powder::Neon_Yellow, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 61
    {NailShape::Oval, Powder::Pink, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 62
    {NailShape::Stiletto, Powder::Pastel_Blue, StencilColor::Red, Accessory::Request1, true, false, false, false},  // level 63
    {NailShape::Lipstick, Powder::Copper_Glitter, StencilColor::Green_Yellow, Accessory::Request1, true, false, false, false},  // level 64
    {NailShape::Lipstick, Powder::Lavender, StencilColor::Black_Purple, Accessory::Request1, true, false, false, false},  // level 65
    {NailShape::Edge, Powder::Neon_Yellow, StencilColor::Black, Accessory::Request1, true, false, false, false},  // level 66
    {NailShape::Stiletto_Square, Powder::Midnight_Blue, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 67
    {NailShape::Coffin, Powder::Midnight_Blue, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 68
    {NailShape::Coffin, Powder::Lavender, StencilColor::White_Pink, Accessory::Request1, false, false, false, true},  // level 69
    {NailShape::Oval, Powder::Pink_Ombre, StencilColor::DarkGreen, Accessory::Request1, true, false, false, false},  // level 70
    {NailShape::Edge, Powder::Copper_Glitter, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 71
    {NailShape::Edge, Powder::Neon_Yellow, StencilColor::Black, Accessory::Request1, false, false, false, true},  // level 72
    {NailShape::Coffin, Powder::Peach, StencilColor::Red_White, Accessory::Request1, true, false, false, false},  // level 73
    {NailShape::Stiletto_Square, Powder::Midnight_Blue, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 74
    {NailShape::Mountain_Peak, Powder::Astral_Pink, StencilColor::DarkGreen_Black, Accessory::Request1, true, false, false, false},  // level 75
    {NailShape::Oval, Powder::Diamond_Black, StencilColor::Orange, Accessory::Request1, false, false, false, true},  // level 76
    {NailShape::Mountain_Peak, Powder::Lavender, StencilColor::Orange_Purple, Accessory::Request1, true, false, false, false},  // level 77
    {NailShape::Stiletto, Powder::Diamond_Black, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 78
    {NailShape::Stiletto_Square, Powder::Astral_Pink, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 79
    {NailShape::Edge, Powder::Pastel_Blue, StencilColor::White_Pink, Accessory::Request1, false, false, false, true},  // level 80
    {NailShape::Lipstick, Powder::Copper_Glitter, StencilColor::DarkGreen, Accessory::Request1, true, false, false, false},  // level 81
    {NailShape::Oval, Powder::Diamond_Black, StencilColor::Yellow_Orange_Red, Accessory::Request1, true, false, false, false},  // level 82
    {NailShape::Coffin, Powder::Green_Escape, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 83
    {NailShape::Stiletto_Square, Powder::Green_Escape, StencilColor::Black, Accessory::Request1, false, false, false, true},  // level 84
    {NailShape::Mountain_Peak, Powder::Astral_Pink, StencilColor::Orange_Purple, Accessory::Request1, true, false, false, false},  // level 85
    {NailShape::Edge, Powder::Classic_White, StencilColor::Red, Accessory::Request1, true, false, false, false},  // level 86
    {NailShape::Lipstick, Powder::Astral_Pink, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 87
    {NailShape::Coffin, Powder::Green_Escape, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 88
    {NailShape::Oval, Powder::Green_Escape, StencilColor::DarkGreen_Black, Accessory::Request1, false, false, false, true},  // level 89
    {NailShape::Mountain_Peak, Powder::Pastel_Blue, StencilColor::White, Accessory::Request1, false, false, false, true},  // level 90
    {NailShape::Lipstick, Powder::Beach_Vibe, StencilColor::Orange, Accessory::Request1, false, false, false, true},  // level 91
    {NailShape::Edge, Powder::Lavender, StencilColor::Pink, Accessory::Request1, true, false, false, false},  // level 92
    {NailShape::Coffin, Powder::Beach_Vibe, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 93
    {NailShape::Stiletto_Square, Powder::Pink_Ombre, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 94
    {NailShape::Oval, Powder::Beach_Vibe, StencilColor::Red, Accessory::Request1, false, false, false, true},  // level 95
    {NailShape::Mountain_Peak, Powder::Copper_Glitter, StencilColor::White_Pink, Accessory::Request1, false, false, false, true},  // level 96
    {NailShape::Stiletto_Square, Powder::Diamond_Black, StencilColor::Red_White, Accessory::Request1, false, false, false, true},  // level 97
    {NailShape::Coffin, Powder::Classic_White, StencilColor::None, Accessory::Request1, true, false, false, false},  // level 98
    {NailShape::Stiletto_Square, Powder::Classic_White, StencilColor::Orange, Accessory::Request1, true, false, false, false},  // level 99
    {NailShape::Mountain_Peak, Powder::Beach_Vibe, StencilColor::Green_Yellow, Accessory::Request1, true, false, false, false},  // level 100
    {NailShape::Edge, Powder::Beach_Vibe, StencilColor::Orange_Purple, Accessory::Request1, false, false, false, true},  // level 101
    {NailShape::Lipstick, Powder::Pink_Ombre, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 102
    {NailShape::Coffin, Powder::Diamond_Black, StencilColor::None, Accessory::Request1, false, false, false, true},  // level 103
    {NailShape::Oval, Powder::Green_Escape, StencilColor::LightGreen, Accessory::Request1, false, false, false, true},  // level 104
    {NailShape::Mountain_Peak, Powder::Pastel_Blue, StencilColor::Red_White, Accessory::Request1, false, false, false, true},  // level 105
}};

// The switch has no default, so None and any value outside the enumeration reach the same return
// after it, and a compiler that checks switches can warn when a new enumerator has no case. The
// views point at string literals, which live as long as the program, so callers may keep them.
// Each literal has the seven character form that ParseHtmlColor accepts; a short form or a colour
// name put here would give no colour there.
std::pair<std::string_view, std::string_view> Config::ReturnStencilHexColor(StencilColor colorName) {
    switch (colorName) {
        // A plain colour gives the same text twice, so callers can treat plain and two-tone
        // stencils alike. This white is a light grey: E0 is 224, and 224 / 255 is about 0.88 in
        // each channel.
        case StencilColor::White: return {"#E0E0E0", "#E0E0E0"};
        case StencilColor::Orange: return {"#FA7900", "#FA7900"};
        case StencilColor::LightGreen: return {"#1ECB00", "#1ECB00"};
        case StencilColor::Yellow: return {"#E7E100", "#E7E100"};
        case StencilColor::SkyBlue: return {"#024EE5", "#024EE5"};
        case StencilColor::Red: return {"#D60701", "#D60701"};
        case StencilColor::Pink: return {"#D718DD", "#D718DD"};
        case StencilColor::DarkGreen: return {"#278917", "#278917"};
        // Lower case is fine here because HexDigit takes both cases: 2b is 2 * 16 + 11 = 43.
        case StencilColor::Black: return {"#2b2036", "#2b2036"};
        case StencilColor::Purple: return {"#9016DD", "#9016DD"};
        case StencilColor::Brown: return {"#8C4413", "#8C4413"};
        // Three colours are named but the pair has room for two, the yellow top and the red
        // bottom. Halfway between them lies roughly 254, 118, 12, an orange, so an even blend
        // passes through the middle colour.
        case StencilColor::Yellow_Orange_Red: return {"#FFED19", "#FD0000"};
        // Two-tone shades are written out on their own, not taken from the plain cases: this green
        // is #1CC000 while LightGreen is #1ECB00. Changing a plain colour therefore leaves the
        // pairs as they are.
        case StencilColor::Green_Yellow: return {"#1CC000", "#FFFB69"};
        case StencilColor::White_Pink: return {"#FFFFFF", "#FF01AE"};
        case StencilColor::SkyBlue_Pink: return {"#0027EE", "#CD0BD4"};
        case StencilColor::Black_Purple: return {"#3A3A3A", "#8B00E2"};
        // The order inside the pair carries meaning. The same black, #3A3A3A, is the bottom here
        // and the top in Black_Purple, and it is lighter than the plain Black.
        case StencilColor::DarkGreen_Black: return {"#3AAD28", "#3A3A3A"};
        case StencilColor::Orange_Purple: return {"#E06800", "#8700DB"};
        case StencilColor::Red_White: return {"#DE040E", "#FDFBFB"};
        // None only leaves the switch, but naming it keeps a switch check from reporting it as
        // forgotten.
        case StencilColor::None: break;
    }
    // A pale pink, 245, 233, 233. The result does not tell None from an unknown value, so a caller
    // that must draw no stencil at all has to test the enumerator itself.
    return {"#F5E9E9", "#F5E9E9"};
}

// Works like ReturnStencilHexColor, but without a None case: each listed powder returns its own
// pair, and only a value without a case gets past the switch. Eight powders repeat one colour;
// Pink_Ombre, Midnight_Blue, Astral_Pink, Green_Escape and Beach_Vibe have a bottom colour of
// their own.
std::pair<std::string_view, std::string_view> Config::ReturnPowderHexColors(Powder colorName) {
    switch (colorName) {
        case Powder::Peach: return {"#fd987b", "#fd987b"};
        case Powder::Pink: return {"#f84487", "#f84487"};
        case Powder::Lavender: return {"#a554db", "#a554db"};
        case Powder::Pastel_Blue: return {"#6ac3f6", "#6ac3f6"};
        case Powder::Copper_Glitter: return {"#e08b5a", "#e08b5a"};
        case Powder::Neon_Yellow: return {"#ffe700", "#ffe700"};
        // The top is 203, 122, 237 and the bottom 186, 241, 250; swapping the strings would turn
        // the gradient upside down without any error.
        case Powder::Pink_Ombre: return {"#cb7aed", "#baf1fa"};
        case Powder::Diamond_Black: return {"#3c3c3c", "#3c3c3c"};
        case Powder::Classic_White: return {"#e7e4e2", "#e7e4e2"};
        // The bottom is nearly black, 42, 42, 48, so code that uses a single colour for a powder
        // has to take the first one to get the blue.
        case Powder::Midnight_Blue: return {"#1567e0", "#2a2a30"};
        case Powder::Astral_Pink: return {"#e269f4", "#291f2b"};
        case Powder::Green_Escape: return {"#8CF499", "#347E0A"};
        case Powder::Beach_Vibe: return {"#4084e8", "#d1ccee"};
    }
    // White is a valid colour, so a powder added without a case does not fail, it just comes out
    // white. Classic_White is #e7e4e2, so its text still differs from this fallback.
    return {"#ffffff", "#ffffff"};
}

// All four numbers are plain floats, so a wrong order would compile. A shape's tiling and offset
// belong together: a new tiling also shifts the picture, and the offset has to be set again to
// keep it in place. The examples below assume the usual formula, uv * tiling + offset, with uv
// running from 0 to 1 over the nail.
std::array<float, 4> Config::ReturnNailTilingOffset(NailShape nailShape) {
    switch (nailShape) {
        // Across, u runs from -0.11 to 1.3 - 0.11 = 1.19; upward, v runs from -0.12 to 1.04 - 0.12
        // = 0.92. The parts outside 0 to 1 lie beyond the picture, and what shows there depends on
        // the texture's wrap mode.
        case NailShape::Oval: return {1.3f, 1.04f, -0.11f, -0.12f};
        // Here v runs from 0.12 to 0.76 + 0.12 = 0.88, which cuts 12 percent of the picture at
        // both ends. Across, one picture width takes 1 / 1.6 = 0.625 of the nail.
        case NailShape::Stiletto: return {1.6f, 0.76f, -0.25f, 0.12f};
        // Placed across like Stiletto, but v runs from 0.04 to 0.92, so more of the picture's
        // height is used, 0.88 against 0.76.
        case NailShape::Coffin: return {1.6f, 0.88f, -0.25f, 0.04f};
        case NailShape::Lipstick: return {1.39f, 0.76f, -0.17f, 0.12f};
        case NailShape::Mountain_Peak: return {1.17f, 0.86f, -0.06f, 0.03f};
        case NailShape::Edge: return {1.48f, 0.8f, -0.2f, 0.12f};
        // Differs from Stiletto only in the tiling across: u ends at 1.54 - 0.25 = 1.29 instead of
        // 1.35.
        case NailShape::Stiletto_Square: return {1.54f, 0.76f, -0.25f, 0.12f};
    }
    // A tiling of 0 maps the whole nail to the single texture point (0, 0), so a shape without a
    // case would get one flat colour instead of a pattern. A caller can recognise this result,
    // since each listed shape has a tiling x above 1.
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

namespace {
// Gives 0 to 15, or -1 for any other character, so that a bad character is not mistaken for the
// digit 0. The language guarantees that '0' to '9' are consecutive; the letter ranges rely on the
// same for a to f and A to F, as in ASCII.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Letters count on from 9, hence the 10: 'd' - 'a' is 3, which gives 13.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// All or nothing: one bad character rejects the whole text, and no partly read colour gets out.
// Spaces around the text, the short "#RGB", "#RRGGBBAA" and names such as "red" are rejected too,
// so a caller has to test the result before using it. For example "#FA7900" gives 250 / 255, 121 /
// 255 and 0, about 0.98, 0.47 and 0.
std::optional<glm::vec4> ParseHtmlColor(std::string_view text) {
    // The length has to be tested first: it makes text[0] valid even for an empty view and keeps
    // the loop's indices, 1 to 6, inside the text.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    // Has no starting values; the return at the end is reached only after the loop has written all
    // three entries.
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        // Channel i has its digits at 1 + 2i and 2 + 2i: red at 1 and 2, green at 3 and 4, blue at
        // 5 and 6.
        int hi = HexDigit(text[1 + 2 * i]);
        int lo = HexDigit(text[2 + 2 * i]);
        // Both digits are tested before they are combined, because a -1 could hide in the sum: hi
        // = 1 and lo = -1 would give 15, a believable value.
        if (hi < 0 || lo < 0) return std::nullopt;
        // Dividing by 255 and not 256 makes FF exactly 1. The value is only scaled, with no gamma
        // conversion, so it stays in the colour space of the text.
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // The accepted form has no alpha digits, so the colour is opaque; a caller that wants it
    // see-through sets the fourth component afterwards.
    return glm::vec4(channel[0], channel[1], channel[2], 1.0f);
}
