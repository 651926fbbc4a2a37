/*
 * Checks the path from UTF-8 bytes to placed glyphs: decoding, line breaking, alignment, choice of
 * font face, shrinking to fit, and the layout cache of the Text component. Most layout tests call
 * LayoutText directly and inspect the lines and glyphs it returns, while the last two put a Text
 * on a canvas to test what it adds. Expected sizes are mostly derived from measured widths and
 * font metrics, not fixed numbers. The language is shared state in Fonts, and changing it changes
 * the faces that later layouts use.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running. The decoding test does not use
        // this fixture, so it runs without fonts.
        if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    }
    static TextLayoutSettings Box(float w, float h, TextAnchor a = TextAnchor::UpperLeft, float size = 40) {
        return {.fontSize = size, .width = w, .height = h, .alignment = a};
    }
    // Rebuilds a line from its range in the glyph array that all lines share. Each non-ASCII glyph
    // becomes one question mark, so the result has one character per glyph.
    static std::string LineText(const TextLayout& l, size_t line) {
        std::u32string s;
        const TextLine& tl = l.lines[line];
        for (int i = tl.first; i < tl.first + tl.count; ++i) s.push_back(l.glyphs[static_cast<size_t>(i)].codepoint);
        std::string out;
        for (char32_t c : s) {
            if (c < 0x80) out.push_back(static_cast<char>(c));
            else out += "?";
        }
        return out;
    }
};

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    // The two bytes carry 0x03 and 0x29 as payload: 0x03 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(DecodeUtf8("caf\xC3\xA9"), U"caf\u00E9");
    EXPECT_EQ(DecodeUtf8("\xE3\x81\x8A\xE5\xAE\xA2"), U"\u304A\u5BA2");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x92\x85"), U"\U0001F485");
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong slash
    // Each byte of the unfinished sequence gives its own replacement character, not one for the
    // whole sequence.
    EXPECT_EQ(DecodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");  // cut short
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    // Laid out without wrapping to measure the natural width, so the narrower box below suits
    // whichever font is installed.
    TextLayout one = LayoutText("Pick a nail shape", {.fontSize = 40, .width = 0, .height = 0, .wrap = false});
    ASSERT_EQ(one.lines.size(), 1u);
    float full = one.width;
    TextLayout l = LayoutText("Pick a nail shape", Box(full * 0.6f, 500));
    ASSERT_GE(l.lines.size(), 2u);
    for (auto& line : l.lines) EXPECT_LE(line.width, full * 0.6f + 1e-3f);
    EXPECT_FALSE(l.brokeWord);
    // No line starts or ends with the space it broke at.
    for (size_t i = 0; i < l.lines.size(); ++i) {
        std::string t = LineText(l, i);
        // Stops the test before front() is called on an empty string.
        ASSERT_FALSE(t.empty());
        EXPECT_NE(t.front(), ' ');
        EXPECT_NE(l.glyphs[static_cast<size_t>(l.lines[i].first)].codepoint, U' ');
    }
    EXPECT_TRUE(l.fits);
}

TEST_F(TextLayoutTest, HonoursExplicitBreaksAndSplitsOverlongWords) {
    TextLayout l = LayoutText("one\ntwo\n\nfour", Box(1000, 1000));
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(LineText(l, 1), "two");
    EXPECT_EQ(l.lines[2].count, 0);
    // Baselines decrease down the page, so the upper line minus the lower one gives a positive
    // line height.
    float lh = l.lines[0].baseline - l.lines[1].baseline;
    EXPECT_GT(lh, 40.0f);
    EXPECT_NEAR(l.lines[1].baseline - l.lines[3].baseline, 2 * lh, 1e-3f);

    TextLayout w = LayoutText("Supercalifragilistic", Box(120, 1000));
    EXPECT_TRUE(w.brokeWord);
    EXPECT_GT(w.lines.size(), 1u);
    // The height of 1000 is ample; a split word alone is enough to make the text count as not
    // fitting.
    EXPECT_FALSE(w.fits);
    for (auto& line : w.lines) EXPECT_LE(line.width, 120.0f + 1e-3f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    struct Case {
        TextAnchor anchor;
        float leftFactor;  // share of the free width left of the line
        float topFactor;   // share of the free height above the block
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                   Case{TextAnchor::LowerRight, 1, 1}, Case{TextAnchor::UpperCenter, 0.5f, 0},
                   Case{TextAnchor::MiddleRight, 1, 0.5f}}) {
        TextLayout l = LayoutText("Hello", Box(600, 300, c.anchor));
        ASSERT_EQ(l.lines.size(), 1u);
        float left = l.glyphs.front().x;
        EXPECT_NEAR(left, (600 - l.lines[0].width) * c.leftFactor, 1e-3f);
        Font* f = Fonts::Chain(false).primary();
        // The ascent is per unit of font size, hence the factor 40. The box top is y = 0 with y
        // pointing up, so the negated value is the gap above the text.
        float blockTop = l.lines[0].baseline + f->ascent() * 40;
        EXPECT_NEAR(-blockTop, (300 - l.height) * c.topFactor, 1e-3f);
    }
}

TEST_F(TextLayoutTest, JapaneseWrapsBetweenCharactersButNotBeforeClosingMarks) {
    Fonts::SetLanguage("ja");
    ASSERT_NE(Fonts::Chain(false).primary(), nullptr);
    EXPECT_NE(Fonts::Chain(false).primary()->family().find("CJK"), std::string::npos);
    // "Choose a nail shape. Please." without spaces.
    std::string text = "\xE3\x83\x8D\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE5\xBD\xA2\xE3\x82\x92\xE9\x81\xB8\xE3\x82\x93"
                       "\xE3\x81\xA7\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\xE3\x80\x82";
    // With characters about as wide as the font size of 40, these widths hold roughly 3, 5, 7 and
    // 9 of them.
    for (float width : {120.0f, 200.0f, 280.0f, 360.0f}) {
        TextLayout l = LayoutText(text, Box(width, 2000));
        EXPECT_GT(l.lines.size(), 1u) << width;
        EXPECT_FALSE(l.brokeWord) << width;
        // Starts at 1 because only later lines begin where the text was wrapped.
        for (size_t i = 1; i < l.lines.size(); ++i)
            EXPECT_NE(l.glyphs[static_cast<size_t>(l.lines[i].first)].codepoint, U'\u3002') << width;
        for (auto& line : l.lines) EXPECT_LE(line.width, width + 1e-3f);
    }
}

TEST_F(TextLayoutTest, LanguagePicksTheFace) {
    EXPECT_EQ(Fonts::Language(), "en");
    Font* latin = Fonts::Chain(false).primary();
    ASSERT_NE(latin, nullptr);
    if (latin->family().find("Quicksand") == std::string::npos) GTEST_SKIP() << "Quicksand is not installed";
    Font* bold = Fonts::Chain(true).primary();
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold());
    EXPECT_NE(bold, latin);
    uint64_t before = Fonts::Version();
    Fonts::SetLanguage("zh-Hans");
    // The script suffix is dropped, so only the base language is kept.
    EXPECT_EQ(Fonts::Language(), "zh");
    EXPECT_NE(Fonts::Version(), before);
    EXPECT_EQ(Fonts::Chain(false).primary()->family(), "Noto Sans CJK SC");
    Fonts::SetLanguage("jpn");
    EXPECT_EQ(Fonts::Chain(false).primary()->family(), "Noto Sans CJK JP");
    // Latin text still lays out, and Japanese characters in English text come from the CJK face.
    Fonts::SetLanguage("en");
    TextLayout mixed = LayoutText("Language: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", Box(2000, 200));
    ASSERT_FALSE(mixed.glyphs.empty());
    // Compares pointers, so the Latin face must still be the same object after the switches to
    // Chinese and Japanese and back.
    EXPECT_EQ(mixed.glyphs.front().font, latin);
    EXPECT_NE(mixed.glyphs.back().font, latin);
    // Glyph 0 is the font's missing-character glyph, so a face without this character would fail
    // here.
    EXPECT_NE(mixed.glyphs.back().glyph, 0);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilItFits) {
    uitest::Run run;
    RectTransform& r = CreateUiObject("label", &run.root->transform());
    r.CenterIn({300, 100});
    Text& t = r.gameObject().AddComponent<Text>();
    t.text = "Congratulations, you unlocked a new powder";
    t.fontSize = 80;
    t.bestFitMinSize = 10;
    t.bestFit = true;
    const TextLayout& l = t.layout();
    EXPECT_LT(l.fontSize, 80.0f);
    EXPECT_GE(l.fontSize, 10.0f);
    EXPECT_TRUE(l.fits);
    // One size up would not fit.
    TextLayout bigger = LayoutText(t.text, {.fontSize = l.fontSize + 1, .width = 300, .height = 100,
                                            .alignment = t.alignment});
    // Shows that the chosen size is the largest to within one unit, not merely one that fits.
    EXPECT_FALSE(bigger.fits);
    // In a big box it keeps its size.
    r.sizeDelta = {3000, 1000};
    // Only the box changed and no frame has run, so layout() has to notice the new size itself.
    EXPECT_EQ(t.layout().fontSize, 80.0f);
}

TEST_F(TextLayoutTest, LayoutIsCachedUntilSomethingChanges) {
    uitest::Run run;
    RectTransform& r = CreateUiObject("label", &run.root->transform());
    r.CenterIn({600, 200});
    Text& t = r.gameObject().AddComponent<Text>();
    t.text = "Level 3 of 7";
    run.ui.BuildMesh();
    uint64_t n = t.layoutCount();
    // Building the mesh triggers the first layout; each later change of text, width, font size or
    // language should add exactly one more.
    EXPECT_EQ(n, 1u);
    for (int i = 0; i < 5; ++i) run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n);
    t.text = "Level 4 of 7";
    run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n + 1);
    r.sizeDelta.x = 500;
    run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n + 2);
    t.fontSize = 30;
    run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n + 3);
    // The text stays the same, but the language decides which face draws it, so the cached glyphs
    // no longer apply.
    Fonts::SetLanguage("ja");
    run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n + 4);
    // Moving or scaling does not lay out again.
    r.anchoredPosition = {100, 100};
    r.transform().SetLocalScale({1.2f, 1.2f, 1});
    run.ui.BuildMesh();
    EXPECT_EQ(t.layoutCount(), n + 4);
}

}  // namespace
