// The glyph atlas holds distance fields; thresholded at the edge value they must match the
// glyph's ink as stb_truetype's own rasteriser draws it, for TrueType (quadratic) and CFF
// (cubic) outlines alike.
#include <gtest/gtest.h>

#include <stb_truetype.h>

#include <fstream>

#include "engine/ui/Font.h"

using namespace engine;

namespace {

struct FieldCase {
    const char* family;
    uint32_t codepoint;
};

// Prints the family and the code point in hexadecimal, so a failure names the character.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.family << " U+" << std::hex << c.codepoint; }

class GlyphField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GlyphField, MatchesTheRasterisedInk) {
    const FieldCase& c = GetParam();
    auto file = Fonts::Find(c.family, false);
    // Fonts differ between machines, so a missing family skips the case and does not fail it.
    if (!file) GTEST_SKIP() << c.family << " is not installed";
    auto font = Font::Load(file->path, file->index);
    ASSERT_NE(font, nullptr);
    int glyph = font->FindGlyph(c.codepoint);
    ASSERT_NE(glyph, 0);
    const GlyphBitmap& g = font->Glyph(glyph);
    ASSERT_GE(g.page, 0);
    const GlyphPage& page = GlyphAtlas::Page(g.page);

    std::ifstream in(file->path, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size. stb_truetype keeps pointing
    // into this buffer, so it must live as long as info is used.
    std::vector<unsigned char> data(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), file->index)));
    // The same em size as the atlas makes one ink pixel match one field pixel.
    float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(kGlyphAtlasEm));
    int w = 0, h = 0, bx = 0, by = 0;
    unsigned char* ink = stbtt_GetGlyphBitmap(&info, scale, scale, glyph, &w, &h, &bx, &by);
    ASSERT_NE(ink, nullptr);

    int checked = 0, agree = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int cov = ink[y * w + x];
            if (cov > 50 && cov < 205) continue;  // edge pixels: either answer is fine
            // Both bitmaps are placed relative to the glyph's origin, so the difference of their
            // offsets leads from one to the other. With bx = 2 and xoff = -3, ink column 0 is
            // column 5 of the atlas cell.
            int fx = g.x + (bx + x - static_cast<int>(g.xoff)), fy = g.y + (by + y - static_cast<int>(g.yoff));
            ASSERT_TRUE(fx >= g.x && fx < g.x + g.w && fy >= g.y && fy < g.y + g.h);
            bool inside = page.pixels[static_cast<size_t>(fy) * kGlyphAtlasPageSize + fx] > kGlyphAtlasOnEdge;
            ++checked;
            // Clear ink (205 and up) should be inside the field's edge and clear background (50
            // and below) outside; both kinds of match count.
            if (inside == (cov >= 205)) ++agree;
            if (cov >= 205) ++inked;
        }
    stbtt_FreeBitmap(ink, nullptr);
    // Background pixels agree easily, so a nearly blank glyph could pass the ratio below. This
    // demands real ink.
    EXPECT_GT(inked, 40);
    EXPECT_GT(static_cast<double>(agree) / checked, 0.98) << agree << " of " << checked;
}

// The cases are named by index because family names contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Faces, GlyphField,
                         ::testing::Values(FieldCase{"Quicksand", 'g'}, FieldCase{"DejaVu Sans", '&'},
                                           FieldCase{"Noto Sans CJK JP", 0x7F8E},   // 美
                                           FieldCase{"Noto Sans CJK JP", 0x30CD},   // ネ
                                           FieldCase{"Noto Sans CJK SC", 0x7532}),  // 甲
                         [](const auto& i) { return "case" + std::to_string(i.index); });

}  // namespace
