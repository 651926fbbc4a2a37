// Lays out UTF-8 text in a box: face fallback per character, kerning, wrapping at spaces and
// between CJK characters (keeping closing punctuation off the start of a line), explicit line
// breaks, alignment. Pure computation in canvas units; no GPU. Text components cache the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// What to lay out and in which box.
struct TextLayoutSettings {
    float fontSize = 48.0f;    // em size in canvas units
    float width = 0.0f;        // box size in canvas units
    float height = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines that are wider than the box
    float lineSpacing = 1.0f;  // multiplies the face's line height
    bool bold = false;
};

// One glyph placed in the box; positions are relative to the box's upper-left corner (y up, so
// lines go to negative y), at the pen position on the baseline.
struct PlacedGlyph {
    Font* font = nullptr;
    int glyph = 0;
    uint32_t codepoint = 0;
    float x = 0.0f, y = 0.0f;
};

struct TextLine {
    int first = 0, count = 0;  // glyphs of this line
    float width = 0.0f;        // without trailing spaces
    float baseline = 0.0f;     // y of the baseline from the box top (negative)
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float fontSize = 0.0f;     // the size laid out
    float width = 0.0f;        // widest line
    float height = 0.0f;       // from the first line's ascent to the last line's descent
    bool brokeWord = false;    // a word was wider than the box and had to be split
    bool syntheticBold = false;  // bold asked but no bold face: the shader thickens the glyphs
    // True when it fits the box (height, and no split words when wrapping; width when not).
    bool fits = true;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Lays out `text` with the current language's faces.
TextLayout LayoutText(std::string_view text, const TextLayoutSettings& settings);
// Lays out already-decoded text.
TextLayout LayoutText(const std::u32string& text, const TextLayoutSettings& settings);

}  // namespace engine
