/*
 * Draws small interface scenes off-screen and compares the pixels read back with expected colours
 * and counts. Most tests make a RenderRun, which clears the view to black before the interface
 * draws, add images or text, and call Draw(), which steps one frame and returns its pixels. Sizes
 * and offsets are given in canvas units from the centre, while checks use pixels at half that
 * scale with y going up from the bottom row. Tests that need GL skip without a context, so the
 * check comes before the first draw. Every Draw() is a new frame, which lets a test change the
 * scene and compare again.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// The 400 x 400 unit square at the centre covers pixels x 170..370, y 380..580.
constexpr int kX0 = 170, kX1 = 370, kY0 = 380, kY1 = 580;
// The colour ClearSystem fills the view with, so a pixel that differs from it was drawn by the
// interface.
const glm::ivec3 kBlack{0, 0, 0};

// Takes one 0xRRGGBBAA value per pixel, left to right and bottom row first. The list must hold
// exactly w * h values, because only a pointer goes on to FromPixels and a short list would be
// read past its end.
std::shared_ptr<Sprite> SolidSprite(int w, int h, std::initializer_list<uint32_t> rowsBottomFirst,
                                    SpriteOptions o = {}) {
    std::vector<uint8_t> px;
    for (uint32_t c : rowsBottomFirst) {
        // The highest byte goes first, so 0x008000FF is stored as 0, 128, 0, 255 on any byte
        // order.
        px.push_back(static_cast<uint8_t>(c >> 24));
        px.push_back(static_cast<uint8_t>(c >> 16));
        px.push_back(static_cast<uint8_t>(c >> 8));
        px.push_back(static_cast<uint8_t>(c));
    }
    return Sprite::FromPixels(w, h, px.data(), o);
}

// Compares red, green and blue but not alpha. The tolerance leaves room for rounding in blending
// and sampling. At() does no range check, so x and y must lie inside the view.
void ExpectColor(const uitest::Pixels& p, int x, int y, glm::ivec3 c, int tol = 3) {
    glm::ivec4 v = p.At(x, y);
    EXPECT_NEAR(v.r, c.r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(v.g, c.g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(v.b, c.b, tol) << "at " << x << "," << y;
}

TEST(UiRender, TintedImageHasItsColour) {
    uitest::RenderRun run;
    // GTEST_SKIP returns from the function it is written in, so the macro has to stand in the test
    // body itself and not in a helper.
    UITEST_REQUIRE_GL(run);
    Image& plain = run.AddImage("plain", {400, 400});
    plain.color = Rgba(51, 153, 230);
    // An offset of 600 units is 300 px, so this image is centred on pixel (270, 780) and does not
    // touch the first one, which ends at y 580.
    Image& tinted = run.AddImage("tinted", {200, 200}, {0, 600});
    // White pixels multiplied by the tint give the tint itself, so the expected colour is exactly
    // tinted.color.
    tinted.sprite = SolidSprite(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    tinted.color = Rgba(240, 120, 160);
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 270, 480, {51, 153, 230});
    ExpectColor(p, 270, 480 + 300, {240, 120, 160});
    ExpectColor(p, 20, 20, kBlack);
}

TEST(UiRender, SpritesAreUprightAndSliced) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    // Bottom row green, top row red (rows are given bottom first); left column brighter.
    Image& img = run.AddImage("upright", {400, 400});
    // Without smoothing each of the four pixels fills a flat block of 100 x 100 px, so the sample
    // points below need not avoid blended edges.
    img.sprite = SolidSprite(2, 2, {0x00FF00FF, 0x008000FF, 0xFF0000FF, 0x800000FF}, {.smooth = false});
    // A 3 x 3 frame: red border pixels, white middle; borders of one pixel drawn 20 units wide.
    Image& frame = run.AddImage("frame", {400, 400}, {0, 600});
    // The fifth of the nine values is the middle pixel. A border pixel is 1 / 0.05 = 20 units
    // wide, which is 10 px on screen.
    frame.sprite = SolidSprite(3, 3,
                               {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF,
                                0xFF0000FF, 0xFF0000FF},
                               {.border = {1, 1, 1, 1}, .pixelsPerUnit = 0.05f, .smooth = false});
    frame.type = Image::Type::Sliced;
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 200, 560, {255, 0, 0});
    ExpectColor(p, 340, 560, {128, 0, 0});
    ExpectColor(p, 200, 400, {0, 255, 0});
    ExpectColor(p, 340, 400, {0, 128, 0});
    // Frame at y 680..880: border 10 px on every side, white inside.
    ExpectColor(p, 175, 780, {255, 0, 0});
    ExpectColor(p, 365, 780, {255, 0, 0});
    ExpectColor(p, 270, 685, {255, 0, 0});
    ExpectColor(p, 270, 875, {255, 0, 0});
    // This point tells slicing from plain stretching: stretched, the left column would be 200 / 3
    // = 67 px wide and 185 would still be red.
    ExpectColor(p, 185, 780, {255, 255, 255});
    ExpectColor(p, 270, 780, {255, 255, 255});
}

TEST(UiRender, ADeferredPictureIsDrawnOnceWhenFirstShown) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    int draws = 0;
    // Bottom row green, top row red, as for a picture made at once.
    auto sprite = Sprite::Deferred(1, 2, [&draws] {
        ++draws;
        Bitmap b;
        b.width = 1;
        b.height = 2;
        b.rgba = {0, 255, 0, 255, 255, 0, 0, 255};
        return b;
    }, {.smooth = false});
    Image& hidden = run.AddImage("hidden", {400, 400});
    hidden.sprite = sprite;
    hidden.gameObject().SetActive(false);
    run.Draw();
    EXPECT_EQ(draws, 0);  // not shown, not drawn
    hidden.gameObject().SetActive(true);
    uitest::Pixels p = run.Draw();
    // A further frame after the pixels were taken, so that the count shows whether the picture is
    // reused instead of being made for each frame.
    run.Draw();
    EXPECT_EQ(draws, 1);
    ExpectColor(p, 270, 560, {255, 0, 0});
    ExpectColor(p, 270, 400, {0, 255, 0});
}

TEST(UiRender, AnUploadedPictureKeepsACpuCopyOnlyWhenItCannotBeMadeAgain) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    int draws = 0;
    auto deferred = Sprite::Deferred(1, 2, [&draws] {
        ++draws;
        Bitmap b;
        b.width = 1;
        b.height = 2;
        b.rgba = {0, 255, 0, 255, 255, 0, 0, 255};
        return b;
    }, {.smooth = false});
    auto plain = SolidSprite(1, 2, {0x0000FFFF, 0xFFFFFFFF}, {.smooth = false});
    run.AddImage("deferred", {400, 400}).sprite = deferred;
    run.AddImage("plain", {200, 200}, {0, 600}).sprite = plain;
    uitest::Pixels p = run.Draw();
    EXPECT_EQ(draws, 1);
    ExpectColor(p, 270, 560, {255, 0, 0});
    // The plain image spans y 730 to 830, so this is its lowest row and must show the blue bottom
    // pixel.
    ExpectColor(p, 270, 730, {0, 0, 255});
    // The GL texture holds the deferred picture now: asking for its pixels draws it again.
    EXPECT_EQ(deferred->texture->pixels(), (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 0, 255}));
    // Once for the upload and once for the pixels() call above.
    EXPECT_EQ(draws, 2);
    // A picture given as pixels has nothing to make it again from, so it keeps them.
    EXPECT_EQ(plain->texture->pixels(), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255}));
    // Drawing again uploads nothing and draws nothing anew.
    p = run.Draw();
    // The earlier pixels() call must not make the next frame produce the picture again.
    EXPECT_EQ(draws, 2);
    ExpectColor(p, 270, 400, {0, 255, 0});
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // As the cases below use it, 0 is left and 1 is right for Horizontal, and 1 is top for
    // Vertical; for Radial360, 0 is the bottom, 1 the right and 2 the top.
    int origin;
    bool clockwise;
    float amount;
    int fullX0, fullY0, fullX1, fullY1;  // the part that must be covered (pixels)
};

// Makes gtest print the case name in a failure, where it would otherwise dump the bytes of the
// struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }


class FilledImage : public ::testing::TestWithParam<FillCase> {};

// Checks a fill in three ways: the covered area matches the amount, the part named by the case has
// no gap, and nothing is drawn outside the rect. The area alone would not notice a fill that
// starts from the wrong side.
TEST_P(FilledImage, CoversItsShareOfTheRect) {
    const FillCase& c = GetParam();
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    Image& img = run.AddImage("fill", {400, 400});
    img.type = Image::Type::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.fillAmount = c.amount;
    uitest::Pixels p = run.Draw();
    int total = (kX1 - kX0) * (kY1 - kY0);
    int covered = p.CountDiffering(kX0, kY0, kX1, kY1, kBlack, 128);
    // The rect has 200 x 200 = 40000 pixels, so an amount of 0.25 expects 10000. The 1.5 percent
    // allowed is 600 pixels, or three full columns, for edges that are only partly covered.
    EXPECT_NEAR(covered, total * c.amount, total * 0.015) << c.name;
    int inPart = p.CountDiffering(c.fullX0, c.fullY0, c.fullX1, c.fullY1, kBlack, 128);
    EXPECT_EQ(inPart, (c.fullX1 - c.fullX0) * (c.fullY1 - c.fullY0)) << c.name;
    // The whole view includes the rect, so equal counts mean that no pixel outside it changed.
    EXPECT_EQ(p.CountDiffering(0, 0, 540, 960, kBlack, 8), p.CountDiffering(kX0, kY0, kX1, kY1, kBlack, 8))
        << "nothing outside the rect";
}

// The full parts stop 2 px short of the fill's edge, to keep smoothed edge pixels out of the exact
// count. For "horizontalRight", a quarter of 200 px is 50, so the fill starts at x 320 and the
// part at 322. For three quarters only the right half is checked as full, since the covered area
// is not one rectangle. Case names have to be letters only, because they become test names
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilledImage,
    ::testing::Values(
        FillCase{"horizontalLeft", Image::FillMethod::Horizontal, 0, true, 0.5f, kX0, kY0, 268, kY1},
        FillCase{"horizontalRight", Image::FillMethod::Horizontal, 1, true, 0.25f, 322, kY0, kX1, kY1},
        FillCase{"verticalTop", Image::FillMethod::Vertical, 1, true, 0.5f, kX0, 482, kX1, kY1},
        // From the bottom, clockwise, half a turn sweeps the left half.
        FillCase{"radialBottomClockwise", Image::FillMethod::Radial360, 0, true, 0.5f, kX0, kY0, 268, kY1},
        FillCase{"radialTopClockwise", Image::FillMethod::Radial360, 2, true, 0.5f, 272, kY0, kX1, kY1},
        FillCase{"radialRightCounter", Image::FillMethod::Radial360, 1, false, 0.5f, kX0, 482, kX1, kY1},
        // Three quarters from the top, clockwise: everything but the upper-left quarter.
        FillCase{"radialThreeQuarters", Image::FillMethod::Radial360, 2, true, 0.75f, 272, kY0, kX1, kY1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(UiRender, TextDrawsWhereItStandsAndNowhereElse) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    RectTransform& r = CreateUiObject("label", &run.root->transform());
    r.CenterIn({600, 200});  // pixels 120..420 x 430..530
    Text& t = r.gameObject().AddComponent<Text>();
    t.text = "Hello nails";
    t.fontSize = 60;
    uitest::Pixels p = run.Draw();
    int inside = p.CountDiffering(120, 430, 420, 530, kBlack, 40);
    EXPECT_GT(inside, 600);
    EXPECT_EQ(p.CountDiffering(0, 0, 540, 960, kBlack, 8), p.CountDiffering(120, 430, 420, 530, kBlack, 8));
    // Some pixels are fully lit (solid strokes) and some partly (smooth edges).
    int solid = 0, partial = 0;
    for (int y = 430; y < 530; ++y)
        for (int x = 120; x < 420; ++x) {
            int v = p.At(x, y).r;
            // Values between the two ranges are left uncounted, so nearly solid pixels do not pass
            // as smooth edges.
            if (v > 245) ++solid;
            else if (v > 30 && v < 220) ++partial;
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(partial, 100);

    // An outline and a shadow draw around the glyphs, still close to them.
    t.color = Rgba(255, 255, 255);
    // The outline is 3 px wide on screen and the shadow falls 5 px lower.
    t.outline = {.color = Rgba(255, 0, 0), .width = 6};
    t.shadow = {.color = Rgba(0, 0, 255), .offset = {0, -10}, .softness = 0};
    p = run.Draw();
    int red = 0, blue = 0;
    // The search area is larger than the label's rect, by 20 px at the sides and 30 px above and
    // below, because outline and shadow may reach past it.
    for (int y = 400; y < 560; ++y)
        for (int x = 100; x < 440; ++x) {
            glm::ivec4 v = p.At(x, y);
            // The limit on green keeps the white glyph faces, which are strong in red too, out of
            // the count; the limit on red does the same for blue.
            if (v.r > 200 && v.g < 60) ++red;
            if (v.b > 200 && v.r < 60) ++blue;
        }
    EXPECT_GT(red, 150);
    EXPECT_GT(blue, 50);
    // These two bands begin 70 px away from the label's rect and must stay untouched.
    EXPECT_EQ(p.CountDiffering(0, 0, 540, 360, kBlack, 8), 0);
    EXPECT_EQ(p.CountDiffering(0, 600, 540, 960, kBlack, 8), 0);
}

TEST(UiRender, JapaneseAndChineseLabelsDraw) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    // Set before the chain is looked at, because the check below goes by the primary font found
    // for this language.
    Fonts::SetLanguage("ja");
    if (!Fonts::Available() || Fonts::Chain(false).primary()->family().find("CJK") == std::string::npos)
        GTEST_SKIP() << "Noto Sans CJK is not installed";
    RectTransform& r = CreateUiObject("label", &run.root->transform());
    r.CenterIn({800, 300}, {0, 300});  // pixels 70..470 x 555..705
    Text& t = r.gameObject().AddComponent<Text>();
    // UTF-8 written as escapes, three bytes to a character. At 64 units, or 32 px, the eleven
    // characters need about 352 of the 400 px in the rect.
    t.text = "\xE3\x83\x8D\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB5\xE3\x83\xAD\xE3\x83\xB3\xE3\x81\xB8"
             "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D";  // "welcome to the nail salon"
    t.fontSize = 64;
    t.bold = true;
    RectTransform& r2 = CreateUiObject("label2", &run.root->transform());
    r2.CenterIn({800, 300}, {0, -300});  // pixels 70..470 x 255..405
    Text& t2 = r2.gameObject().AddComponent<Text>();
    // 0xE6 opens a three-byte sequence, but 0x2D is not a continuation byte, so the text has to be
    // decoded without reading past its end.
    t2.text = "\xE7\xBE\x8E\xE7\x94\xB2\xE6\x2D";  // malformed tail: drawn as a replacement box
    t2.fontSize = 64;
    uitest::Pixels p = run.Draw();
    // Saves the frame for viewing only when the variable is set; the checks do not depend on it.
    if (const char* out = std::getenv("NAILSALON_UI_SAMPLE_JA")) p.WritePng(out);
    EXPECT_GT(p.CountDiffering(70, 555, 470, 705, kBlack, 40), 1500);
    EXPECT_GT(p.CountDiffering(70, 255, 470, 405, kBlack, 40), 300);
    // The two rects do not overlap, so their counts can be added without counting a pixel twice.
    EXPECT_EQ(p.CountDiffering(0, 0, 540, 960, kBlack, 8),
              p.CountDiffering(70, 555, 470, 705, kBlack, 8) + p.CountDiffering(70, 255, 470, 405, kBlack, 8));
}

TEST(UiRender, RoundedPanelHasSmoothCornersBorderAndShadow) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    Image& img = run.AddImage("panel", {400, 400});
    img.color = Rgba(255, 255, 255);
    img.cornerRadius = 100;  // 50 px
    img.borderWidth = 20;    // 10 px
    img.borderColor = Rgba(255, 0, 0);
    img.shadow = {.color = Rgba(0, 0, 255), .offset = {0, -60}, .blur = 20};
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 270, 480, {255, 255, 255});
    ExpectColor(p, 175, 480, {255, 0, 0});        // left border
    ExpectColor(p, 270, 575, {255, 0, 0});        // top border
    // The arc's centre is (220, 530). This point is 48 px from it on both axes, 67.9 px in all and
    // so beyond the radius of 50.
    ExpectColor(p, kX0 + 2, kY1 - 2, kBlack, 8);  // outside the top-left arc
    // Along the diagonal of the top-left corner some pixels are partly covered.
    int partial = 0;
    // The diagonal crosses the arc about 15 pixels in, within the 30 steps. Red alone shows the
    // coverage there, since border and fill both have full red while background and shadow have
    // none.
    for (int k = 0; k < 30; ++k) {
        int r = p.At(kX0 + k, kY1 - 1 - k).r;
        if (r > 20 && r < 235) ++partial;
    }
    EXPECT_GE(partial, 1);
    // The shadow shows below the panel, fading out.
    glm::ivec4 near = p.At(270, kY0 - 10), far = p.At(270, kY0 - 40);
    EXPECT_GT(near.b, 100);
    EXPECT_LT(far.b, near.b);
    EXPECT_EQ(p.At(270, kY0 - 60).b, 0);
}

TEST(UiRender, MaskClipsChildrenAndGroupsFade) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    Image& window = run.AddImage("window", {200, 200});  // pixels 220..320 x 430..530
    // Fully transparent, so the window adds no pixels of its own and what shows inside it comes
    // from the child.
    window.color = Rgba(0, 0, 0, 0);
    window.gameObject().AddComponent<RectMask>();
    Image& big = run.AddImage("big", {800, 800}, {0, 0}, &window.transform());
    big.color = Rgba(255, 255, 255);
    Image& faded = run.AddImage("faded", {200, 200}, {0, 600});
    faded.color = Rgba(255, 255, 255);
    faded.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    uitest::Pixels p = run.Draw();
    // The count stops at y 700 to leave out the faded image, which starts at 730.
    EXPECT_EQ(p.CountDiffering(0, 0, 540, 700, kBlack, 8), p.CountDiffering(220, 430, 320, 530, kBlack, 8));
    // One pixel is left off on each side of the 100 px window, and a threshold of 250 accepts only
    // nearly full white, so the child must fill the inside without gaps.
    EXPECT_EQ(p.CountDiffering(221, 431, 319, 529, kBlack, 250), 98 * 98);
    // Half of 255 over black is 127.5, within the tolerance of 128.
    ExpectColor(p, 270, 780, {128, 128, 128});
}

TEST(UiRender, CanvasesDrawBySortOrderAndSiblingsInOrder) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    Image& a = run.AddImage("a", {400, 400});
    a.color = Rgba(255, 0, 0);
    Image& b = run.AddImage("b", {200, 200});
    b.color = Rgba(0, 255, 0);  // later sibling: on top
    GameObject& other = CreateGameObject("Overlay");
    auto& canvas = other.AddComponent<Canvas>();
    // Below the order of the run's own canvas, so the blue image starts out hidden although its
    // canvas was made later.
    canvas.sortOrder = -1;
    RectTransform& cr = CreateUiObject("c", &other.transform());
    cr.CenterIn({100, 100});
    cr.gameObject().AddComponent<Image>().color = Rgba(0, 0, 255);
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 270, 480, {0, 255, 0});
    // Inside a, which starts at x 170, but outside b, which starts at 220.
    ExpectColor(p, 180, 480, {255, 0, 0});
    canvas.sortOrder = 1;
    p = run.Draw();
    ExpectColor(p, 270, 480, {0, 0, 255});
    // b now draws before a and is covered by it. The other canvas goes back below as well, or its
    // blue would hide the result.
    b.transform().SetAsFirstSibling();
    canvas.sortOrder = -1;
    p = run.Draw();
    ExpectColor(p, 270, 480, {255, 0, 0});
}

TEST(UiRender, ShowsGlTexturesMadeElsewhere) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    // A texture made directly with GL: its first row is the bottom one.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const uint8_t px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter needs mipmaps, and with only level 0 uploaded the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Image& img = run.AddImage("rt", {400, 400});
    // The sprite gets the texture's name and size through callbacks; the texture still belongs to
    // the test.
    img.sprite = Sprite::FromGl([tex] { return tex; }, [] { return glm::ivec2(2, 2); }, true);
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 270, 400, {255, 0, 0});
    ExpectColor(p, 270, 560, {0, 0, 255});
    // The image lets go of the sprite and one more frame is drawn before the texture is deleted,
    // so no frame uses a deleted name.
    img.sprite.reset();
    run.Draw();
    glDeleteTextures(1, &tex);
}

TEST(UiRender, ShowsRendererTexturesUpright) {
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    const uint8_t px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};  // bottom row red
    // Point filtering keeps the red and blue rows apart with a hard edge at y 480; the samples are
    // 80 px to either side.
    auto tex = Texture2D::FromPixels(2, 2, px, {.filter = FilterMode::Point});
    Image& img = run.AddImage("tex", {400, 400});
    img.sprite = Sprite::FromTexture(tex);
    uitest::Pixels p = run.Draw();
    ExpectColor(p, 270, 400, {255, 0, 0});
    ExpectColor(p, 270, 560, {0, 0, 255});
}

TEST(UiRender, SpriteMadeBeforeGlAndChangedLaterIsUploadedAgain) {
    // Made while no run exists, so its upload has to wait for the first draw. Being declared
    // first, it is also destroyed after the run.
    auto sprite = SolidSprite(1, 1, {0xFF0000FF});
    uitest::RenderRun run;
    UITEST_REQUIRE_GL(run);
    Image& img = run.AddImage("img", {400, 400});
    img.sprite = sprite;
    ExpectColor(run.Draw(), 270, 480, {255, 0, 0});
    const uint8_t green[4] = {0, 255, 0, 255};
    // The texture has already been uploaded for the frame above, so green appears only if the
    // change causes another upload.
    sprite->texture->SetPixels(1, 1, green);
    ExpectColor(run.Draw(), 270, 480, {0, 255, 0});
    // Straight alpha in, premultiplied inside: half-transparent white over black is mid grey.
    const uint8_t half[4] = {255, 255, 255, 128};
    sprite->texture->SetPixels(1, 1, half);
    // 255 * 128 / 255 = 128 after premultiplying; multiplying by alpha a second time would give
    // about 64.
    ExpectColor(run.Draw(), 270, 480, {128, 128, 128});
}

TEST(UiRender, DrawsOnTopOfTheRenderersGameView) {
    // A plain Run leaves ClearSystem out, so the renderer prepares the view. HasGl() belongs to
    // RenderRun, so the graphics check is written out below.
    uitest::Run run(true);
    if (!run.rt.platform().HasGraphics()) GTEST_SKIP() << "no GL context on this machine";
    Renderer::Install(run.rt);
    Image& img = run.AddImage("img", {400, 400});
    img.color = Rgba(255, 0, 0);
    run.rt.Step();
    Bitmap frame = Renderer::Current()->gameView().ReadPixels();
    // Stops the test here if the width is wrong, before the pixels are looked up.
    ASSERT_EQ(frame.width, 540);
    glm::u8vec4 centre = frame.Pixel(270, 480), corner = frame.Pixel(10, 10);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(corner.r, 0);
}

}  // namespace
