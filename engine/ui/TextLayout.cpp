/*
 * Decodes UTF-8 and places glyphs in lines inside a box. LayoutText works in passes over one item
 * per code point: it resolves faces, advances and kerning, splits the items into line spans, then
 * places each span and shifts it for alignment. Coordinates start at the box's top-left corner
 * with y pointing up, so baselines inside the box are negative. The fits flag in the result tells
 * the caller whether this font size suits the box.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <limits>

namespace engine {

// A malformed sequence yields one U+FFFD and advances a single byte, so decoding picks up again at
// the next valid lead byte. The bytes C0 80 therefore give two replacement characters.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        unsigned char c = byte(i);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = byte(i + k);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

namespace {

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not begin a line (closing marks, small kana, prolonged sound mark).
bool NoLineStart(uint32_t c) {
    static const char32_t kList[] =
        U",.!?:;)]}%\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\uFF09\u300D\u300F\u3011\u3015"
        U"\u3009\u300B\u2019\u201D\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5"
        U"\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3005\uFF3D\uFF5D\u301C";
    for (char32_t k : kList)
        if (k == c) return true;
    return false;
}

// Characters that must not end a line (opening marks).
bool NoLineEnd(uint32_t c) {
    static const char32_t kList[] = U"([{\uFF08\u300C\u300E\u3010\u3014\u3008\u300A\u2018\u201C\uFF3B\uFF5B";
    for (char32_t k : kList)
        if (k == c) return true;
    return false;
}

struct Item {
    ResolvedGlyph g;
    uint32_t cp = 0;
    float advance = 0.0f;
    float kern = 0.0f;  // with the previous character
};

// Needs i >= 1. The order of the tests matters: a space allows a break even before a closing mark,
// while the line-start and line-end rules win over the break that CJK text otherwise allows next
// to its characters.
bool CanBreakBefore(const std::vector<Item>& items, size_t i) {
    uint32_t prev = items[i - 1].cp, cur = items[i].cp;
    if (IsSpace(cur)) return false;
    if (IsSpace(prev)) return true;
    if (NoLineStart(cur) || NoLineEnd(prev)) return false;
    if (IsCjk(cur) || IsCjk(prev)) return true;
    return prev == '-' || prev == '/';
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextLayoutSettings& settings) {
    return LayoutText(DecodeUtf8(text), settings);
}

TextLayout LayoutText(const std::u32string& text, const TextLayoutSettings& s) {
    TextLayout out;
    out.fontSize = s.fontSize;
    FontChain& chain = Fonts::Chain(s.bold);
    Font* primary = chain.primary();
    if (!primary || text.empty() || s.fontSize <= 0.0f) {
        // Nothing to place counts as fitting, so best fit doesn't start a search.
        out.fits = true;
        return out;
    }
    out.syntheticBold = s.bold && !chain.boldFace();
    const float size = s.fontSize;
    const float ascent = primary->ascent() * size;
    const float descent = primary->descent() * size;
    const float lineHeight = (primary->ascent() - primary->descent() + primary->lineGap()) * size * s.lineSpacing;

    // Characters with their faces, advances and kerning.
    std::vector<Item> items(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        Item& it = items[i];
        it.cp = text[i] == '\t' ? ' ' : text[i];
        if (it.cp == '\n' || it.cp == '\r') continue;
        it.g = chain.Resolve(it.cp);
        if (!it.g.font) continue;
        it.advance = it.g.font->Advance(it.g.glyph) * size;
        // Kerning needs both glyphs from the same face. Line breaks have no face, so no pair forms
        // across them.
        if (i > 0 && items[i - 1].g.font == it.g.font) it.kern = it.g.font->Kerning(items[i - 1].g.glyph, it.g.glyph) * size;
    }

    // Line breaking: greedy, at the last break opportunity; a lone word wider than the box is split.
    struct Span {
        size_t first, end;
    };
    std::vector<Span> spans;
    const float maxWidth = s.wrap ? s.width : std::numeric_limits<float>::infinity();
    const float eps = 1e-3f;
    size_t lineStart = 0, i = 0, lastBreak = 0;
    float x = 0.0f;
    while (i < items.size()) {
        uint32_t cp = items[i].cp;
        if (cp == '\r') {
            ++i;
            continue;
        }
        if (cp == '\n') {
            spans.push_back({lineStart, i});
            lineStart = i + 1;
            i = lineStart;
            x = 0.0f;
            lastBreak = lineStart;
            continue;
        }
        if (i > lineStart && CanBreakBefore(items, i)) lastBreak = i;
        float w = x + (i > lineStart ? items[i].kern : 0.0f) + items[i].advance;
        // Spaces may overhang the edge without forcing a break. The i > lineStart test keeps at
        // least one character on the line; without it, a box narrower than a glyph would loop
        // forever.
        if (s.wrap && !IsSpace(cp) && w > maxWidth + eps && i > lineStart) {
            // For "ab cd" at 10 units per character and a width of 45, d would reach 50, so the
            // line ends at index 3 and c is measured again on the next line.
            size_t end = lastBreak > lineStart ? lastBreak : i;
            if (end == i && lastBreak <= lineStart) out.brokeWord = true;
            spans.push_back({lineStart, end});
            lineStart = end;
            while (lineStart < items.size() && IsSpace(items[lineStart].cp)) ++lineStart;
            i = lineStart;
            lastBreak = lineStart;
            x = 0.0f;
            continue;
        }
        x = w;
        ++i;
    }
    // Pushed even when empty, so there is at least one line and nLines - 1 can't wrap round; a
    // trailing newline gives an empty last line.
    spans.push_back({lineStart, items.size()});

    // Placement.
    const size_t nLines = spans.size();
    out.height = (ascent - descent) + static_cast<float>(nLines - 1) * lineHeight;
    // A box 100 high with text 40 high and a factor of 0.5 starts the text at -30. With that
    // factor, text taller than the box gets a positive yTop and spills out above as well as below.
    const float yTop = -(s.height - out.height) * AnchorYFromTop(s.alignment);
    const float ax = AnchorX(s.alignment);
    out.glyphs.reserve(items.size());
    out.lines.reserve(nLines);
    for (size_t li = 0; li < nLines; ++li) {
        TextLine line;
        line.first = static_cast<int>(out.glyphs.size());
        line.baseline = yTop - ascent - static_cast<float>(li) * lineHeight;
        float pen = 0.0f, visible = 0.0f;
        for (size_t k = spans[li].first; k < spans[li].end; ++k) {
            const Item& it = items[k];
            if (it.cp == '\r' || it.cp == '\n') continue;
            if (k > spans[li].first) pen += it.kern;
            out.glyphs.push_back({it.g.font, it.g.glyph, it.cp, pen, line.baseline});
            pen += it.advance;
            // Trailing spaces move the pen but not the visible width, so they don't shift centred
            // or right-aligned lines.
            if (!IsSpace(it.cp)) visible = pen;
        }
        line.count = static_cast<int>(out.glyphs.size()) - line.first;
        line.width = visible;
        float offset = (s.width - visible) * ax;
        for (int g = line.first; g < line.first + line.count; ++g) out.glyphs[static_cast<size_t>(g)].x += offset;
        out.width = std::max(out.width, visible);
        out.lines.push_back(line);
    }
    // With wrapping on, having to split a word counts as not fitting, which makes best fit try a
    // smaller size.
    out.fits = out.height <= s.height + eps && (s.wrap ? !out.brokeWord : out.width <= s.width + eps);
    return out;
}

}  // namespace engine
